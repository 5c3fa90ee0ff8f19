/*
 * Exercises the subject keys tab, the reference book that stores the key tree through SpravDB, key
 * handling in subject package import, and the search dialog's key tree. Key text has one line per
 * key: identifier, tick and slash-separated path, joined by tabs. A subject's own list is
 * identifiers, each followed by a tab. init points SpravDB at a fresh temporary directory for
 * every test and cleanup deletes it. File dialogs go through the chooser installed in
 * initTestCase, which logs requests and hands out queued answers; message boxes are answered by
 * MessageBoxAnswerer in the order given.
 */
#include "data/FileChooser.h"
#include "data/SpravDB.h"
#include "resources/VugResources.h"
#include "subjects/PersoneSearchDlg.h"
#include "subjects/PersoneSearchMatch.h"
#include "subjects/PersoneTagsWidget.h"
#include "subjects/SubjectPackage.h"
#include "subjects/TagTreeBounds.h"
#include "subjects/TagTreeText.h"
#include "tests/data/SpravFixtures.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestHome.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QValidator>

#include <sys/stat.h>

namespace {

// Takes the first action in editActions order whose text starts with the given text; returns
// nullptr when none does.
QAction *action(PersoneTagsWidget &tab, const QString &text)
{
    for (QAction *candidate : tab.editActions()) {
        if (candidate->text().startsWith(text))
            return candidate;
    }
    return nullptr;
}

QString storedTags()
{
    // A new SpravDB per call reads the book at the current sPathFileSprav, so it sees the last
    // write; text starts empty and keeps whatever readTags leaves in it.
    SpravDB sprav;
    QString text;
    sprav.readTags(text);
    return text;
}

void storeTags(const QString &text)
{
    // Writes a test's starting book directly and requires the write to report Done.
    SpravDB sprav;
    QCOMPARE(sprav.writeTags(text), SpravDB::Result::Done);
}

// Lines of count keys, each in folders of its own MaxTagDepth deep: MaxTagDepth
// items a key. ids, when given, gets the subject's key list.
QString deepKeyLines(int count, const QString &name, QString *ids = nullptr)
{
    QString lines;
    for (int n = 0; n < count; ++n) {
        const QUuid id = QUuid::createUuid();
        // The path is "name n/" repeated MaxTagDepth - 1 times, then name, and the key is
        // unticked. With a depth of 3, name "п" and n 0 it would be "п0/п0/п": two folders and the
        // key.
        lines += tagLine(id, false, QStringLiteral("%1%2/").arg(name).arg(n).repeated(MaxTagDepth - 1) + name);
        if (ids)
            *ids += id.toString() + '\t';
    }
    return lines;
}

// Adds a key below the current item and names it.
QModelIndex addKey(PersoneTagsWidget &tab, const QString &name)
{
    // The new key becomes the current index, which is how it is found for naming.
    action(tab, "Добавить ключ")->trigger();
    const QModelIndex added = tab.treeView()->currentIndex();
    tab.model()->setData(added, name);
    return added;
}

QModelIndex addFolder(PersoneTagsWidget &tab, const QString &name, bool control)
{
    // Holding Ctrl across the trigger sends the new folder to the top level; without it, the
    // folder goes inside the current item.
    if (control)
        QTest::keyPress(tab.treeView(), Qt::Key_Control, Qt::ControlModifier);
    action(tab, "Добавить папку")->trigger();
    if (control)
        QTest::keyRelease(tab.treeView(), Qt::Key_Control, Qt::NoModifier);
    const QModelIndex added = tab.treeView()->currentIndex();
    tab.model()->setData(added, name);
    return added;
}

void setChecked(PersoneTagsWidget &tab, const QString &path, bool checked)
{
    // Walks one segment at a time, searching only the children of the previous match for an exact
    // name and taking the first hit; a missing segment fails with the path in the message.
    const QStringList parts = path.split('/');
    QModelIndex index;
    for (const QString &part : parts) {
        const QModelIndexList found = tab.model()->match(tab.model()->index(0, 0, index), Qt::DisplayRole, part, 1,
                                                         Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(path));
        index = found.first();
    }
    // Ticks or unticks through CheckStateRole, as a click on the box would.
    tab.model()->setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void switchView(PersoneTagsWidget &tab)
{
    // Toggles between the full tree and the list of ticked keys; two calls return to the tree.
    tab.showTagsChecked()->click();
}

}  // namespace

class TestPersoneTags : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysExportedDeletedAndImportedComeBackIdentical();
    void eachSubjectKeepsItsOwnMarks();
    void unknownKeysSurviveAcceptAndViewSwitch();
    void keysTheBookLacksAreShownAndFound_data();
    void keysTheBookLacksAreShownAndFound();
    void importedSubjectIsFoundByKeysTheBookLacks_data();
    void importedSubjectIsFoundByKeysTheBookLacks();
    void checkedViewListsTheTickedKeysAndLocksEditing();
    void unusableReferenceBookIsNotOverwritten();
    void failedWriteKeepsTheDialogOpen();
    void deleteAsksFirst();
    void foldersGoToTheTopOnlyWithControl();
    void editorRefusesSlashTabAndLineBreaks();
    void importTellsWhatItCouldNotRead();
    void importAddsNoKeysPastTheBounds();
    void bookPastTheBoundsIsShownWithoutItsTree_data();
    void bookPastTheBoundsIsShownWithoutItsTree();

private:
    // Created by init for each test and deleted by cleanup, removing the book file with it.
    QTemporaryDir *m_dir = nullptr;
    // Handed out by the chooser in order; once they run out, an empty string is returned.
    QStringList m_answers;
    // Every file request made, so captions, filters and parents can be checked.
    QList<FileChooser::Request> m_requests;
};

void TestPersoneTags::initTestCase()
{
    initVugResources();
    // Installed once for the whole run; the lambda uses m_answers and m_requests as init resets
    // them for each test.
    FileChooser::setChooser([this](const FileChooser::Request &request) {
        m_requests << request;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

void TestPersoneTags::init()
{
    m_dir = new QTemporaryDir;
    // The book lives inside this test's directory, so no test sees another's keys.
    SpravDB::sPathFileSprav = m_dir->filePath("sprav.sqmz");
    m_answers.clear();
    m_requests.clear();
}

void TestPersoneTags::cleanup()
{
    SpravDB::sPathFileSprav.clear();
    delete m_dir;
}

void TestPersoneTags::keysExportedDeletedAndImportedComeBackIdentical()
{
    PersoneTagsWidget tab;
    tab.loadTagModel(QString());
    addFolder(tab, "Города", true);
    addKey(tab, "Москва");
    addKey(tab, "Казань");
    addFolder(tab, "Районы", false);   // beside the keys, inside "Города"
    addKey(tab, "Центр");
    tab.treeView()->setCurrentIndex(QModelIndex());
    // With no current item the key goes to the top level.
    addKey(tab, "Без папки");
    setChecked(tab, "Города/Москва", true);
    QString before = tagTreeText(tab.model());
    // Four keys give four lines; folders appear only inside the keys' paths.
    QCOMPARE(before.count('\n'), 4);
    QVERIFY(before.contains("\t1\tГорода/Москва\n"));
    QVERIFY(before.contains("\t0\tГорода/Районы/Центр\n"));

    // Given without an extension; the export appends .kqmz, as the exists check shows.
    m_answers << m_dir->filePath("keys");
    action(tab, "Экспорт")->trigger();
    QCOMPARE(m_requests.last().caption, QString("Выбор файла для экспорта ключей"));
    QCOMPARE(m_requests.last().filter, QString("*.kqmz"));
    QVERIFY(QFile::exists(m_dir->filePath("keys.kqmz")));

    // Two Yes answers: each of the two top-level items, the folder and the loose key, asks once
    // before it is deleted.
    MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
    while (tab.model()->rowCount() > 0) {
        tab.treeView()->setCurrentIndex(tab.model()->index(0, 0));
        action(tab, "Удалить")->trigger();
    }
    QCOMPARE(answerer.asked().size(), 2);

    m_answers << m_dir->filePath("keys.kqmz");
    action(tab, "Импорт")->trigger();
    QCOMPARE(m_requests.last().caption, QString("Выбор файла для ипорта ключей"));
    QCOMPARE(m_requests.last().parent, nullptr);
    // The import sorts every level by name; its ticks are the subject's, who had none.
    before.replace("\t1\t", "\t0\t");
    QString sorted;
    // Rebuilds the expected text in sorted path order by pulling each whole line out of before, so
    // the exported identifiers are kept.
    for (const char *path : {"Без папки", "Города/Казань", "Города/Москва", "Города/Районы/Центр"})
        sorted += QRegularExpression("[^\n]*\t" + QRegularExpression::escape(QString(path)) + "\n").match(before).captured();
    QCOMPARE(tagTreeText(tab.model()), sorted);

    QString subject;
    // Saving writes the imported tree to the book, which must then equal it line for line.
    QVERIFY(tab.saveTags(subject));
    QCOMPARE(storedTags(), sorted);
    // No message box appeared beyond the two deletion questions.
    QCOMPARE(answerer.unexpected(), 0);
}

void TestPersoneTags::eachSubjectKeepsItsOwnMarks()
{
    const QUuid one = QUuid::createUuid();
    const QUuid two = QUuid::createUuid();
    // The book holds no ticks; ticks come only from the subject list passed to loadTagModel.
    storeTags(one.toString() + "\t0\tПапка/Первый\n" + two.toString() + "\t0\tВторой\n");
    const QString otherSubject = two.toString() + '\t';

    PersoneTagsWidget first;
    first.loadTagModel(QString());
    setChecked(first, "Папка/Первый", true);
    QString firstTags;
    QVERIFY(first.saveTags(firstTags));
    // Only ticked keys go into the subject list, each identifier followed by a tab.
    QCOMPARE(firstTags, one.toString() + '\t');

    PersoneTagsWidget other;
    other.loadTagModel(otherSubject);
    // The other subject shows only its own tick; the first subject's tick did not reach the book.
    QCOMPARE(tagTreeText(other.model()), one.toString() + "\t0\tПапка/Первый\n" + two.toString() + "\t1\tВторой\n");

    PersoneTagsWidget again;
    again.loadTagModel(firstTags);
    QVERIFY(tagTreeText(again.model()).startsWith(one.toString() + "\t1\t"));
}

void TestPersoneTags::unknownKeysSurviveAcceptAndViewSwitch()
{
    const QUuid known = QUuid::createUuid();
    const QUuid unknown = QUuid::createUuid();
    storeTags(known.toString() + "\t0\tИзвестный\n");
    PersoneTagsWidget tab;
    // The unknown identifier comes first in the subject list but has no line in the book.
    tab.loadTagModel(unknown.toString() + '\t' + known.toString() + '\t');
    switchView(tab);
    switchView(tab);
    QString tags;
    QVERIFY(tab.saveTags(tags));
    // It survives two view switches; the saved list puts the known key first, in tree order, then
    // the unknown one.
    QCOMPARE(tags, known.toString() + '\t' + unknown.toString() + '\t');
}

void TestPersoneTags::keysTheBookLacksAreShownAndFound_data()
{
    QTest::addColumn<QString>("keptPath");  // as the subject file names the key
    QTest::addColumn<QString>("shownPath");
    const QUuid id("{0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5}");
    QTest::newRow("named by the subject file") << "Место работы/Завод" << "Место работы/Завод";
    // With no path the key is shown under the fallback folder, named by its identifier.
    QTest::newRow("identifier only") << "" << "Ключи не из справочника/" + id.toString();
}

// A subject brought from another computer: the book here lacks its key.
void TestPersoneTags::keysTheBookLacksAreShownAndFound()
{
    QFETCH(QString, keptPath);
    QFETCH(QString, shownPath);
    const QUuid id("{0c1d2e3f-4a5b-6c7d-8e9f-a0b1c2d3e4f5}");
    const QString local = QUuid::createUuid().toString() + "\t0\tМесто работы/Склад\n";
    storeTags(local);
    const QString line = id.toString() + "\t1\t" + shownPath + '\n';
    PersoneTagsWidget tab;
    // The second argument carries the subject's own key lines; when empty, only the identifier is
    // known.
    tab.loadTagModel(id.toString() + '\t', keptPath.isEmpty() ? "" : id.toString() + "\t1\t" + keptPath + '\n');
    // The book's own key comes first, then the lacking key, ticked, at its shown path.
    QCOMPARE(tagTreeText(tab.model()), local + line);
    const QModelIndex shown = tab.model()->match(tab.model()->index(0, 0), TagIdRole, id, 1, Qt::MatchRecursive)[0];
    QVERIFY(!shown.data(Qt::ToolTipRole).toString().isEmpty());

    QString tags;
    QString lines;
    // The optional second output receives the ticked key's line with its shown path.
    QVERIFY(tab.saveTags(tags, &lines));
    QCOMPARE(tags, id.toString() + '\t');
    QCOMPARE(lines, line);
    PersoneSearchDlg::_Conditions conditions;
    PersoneSearchDlg search(nullptr, &conditions);
    // The scoped pointer owns the model that loadTagModel returns; after the save, the search tree
    // lists the lacking key too.
    const QScopedPointer<QStandardItemModel> book(search.loadTagModel());
    QVERIFY(tagTextIds(tagTreeText(book.data())).contains(id));
}

void TestPersoneTags::importedSubjectIsFoundByKeysTheBookLacks_data()
{
    QTest::addColumn<QString>("keptPath");
    QTest::addColumn<QString>("shownPath");  // "{id}" stands for the key's identifier; empty: no key added
    QTest::newRow("named by the subject file") << "Место работы/Завод" << "Место работы/Завод";
    QTest::newRow("the book's key of the same path") << "Место работы/Склад" << "";
    QTest::newRow("identifier only") << "" << "Ключи не из справочника/{id}";
    // MaxTagDepth folders plus the key is one level more than a tree takes, so the key falls back
    // to its identifier.
    QTest::newRow("deeper than a tree shows") << QString("п/").repeated(MaxTagDepth) + "к"
                                              << "Ключи не из справочника/{id}";
}

// Imported into a store whose book lacks the subject's key: a search can choose the key at once.
void TestPersoneTags::importedSubjectIsFoundByKeysTheBookLacks()
{
    QFETCH(QString, keptPath);
    QFETCH(QString, shownPath);
    const QUuid id = QUuid::createUuid();
    shownPath.replace("{id}", id.toString());
    const QUuid localId = QUuid::createUuid();
    const QString local = localId.toString() + "\t0\tМесто работы/Склад\n";
    // An empty shown path means the import joins the book's key with the same path, and the
    // subject ends up with localId.
    const bool joins = shownPath.isEmpty();
    const QUuid found = joins ? localId : id;
    storeTags(local);
    const QString subject = m_dir->filePath("Петров.qmz");
    StoreFixtures::makeSubjectFile(subject);
    InspectionPerson person;
    person.Tags = id.toString() + '\t';
    person.TagPaths = id.toString() + "\t1\t" + keptPath + '\n';
    QCOMPARE(Inspection(subject).savePerson(person), StoreResult::Ok);
    // Always agrees to replace, so export and import go ahead without asking.
    const auto replace = [](const QString &) { return true; };
    const QString package = SubjectPackage::exportSubject(subject, m_dir->path(), replace).package;
    const QString store = m_dir->filePath("new");
    QVERIFY(QDir().mkpath(store));

    for (int round = 0; round < 2; ++round) {  // a second import adds nothing
        const SubjectPackage::ImportResult read = SubjectPackage::importPackage(package, store, replace);
        // Only the first round of a row that does not join adds the one shown path.
        QCOMPARE(read.addedKeys, round || joins ? QStringList() : QStringList{shownPath});
        // Joining is reported on every round, since each import maps the subject's key again.
        QCOMPARE(read.joinedKeys, joins ? QStringList{keptPath} : QStringList());
        QCOMPARE(read.report().contains("ключами справочника с тем же путём"), joins);
        // A joining import leaves the book as it was; otherwise the added key is stored unticked.
        QCOMPARE(storedTags(), joins ? local : local + id.toString() + "\t0\t" + shownPath + '\n');
    }
    InspectionPerson imported;
    Inspection(store + "/Петров.qmz").loadPerson(imported);
    // The imported subject names the key the book has: the local one when joined, the original
    // otherwise.
    QCOMPARE(imported.Tags, found.toString() + '\t');
    PersoneSearchDlg::_Conditions conditions;
    PersoneSearchDlg search(nullptr, &conditions);
    // The dialog's own tree, ticked as a user would tick it; accept writes the ticked keys into
    // conditions.
    auto *book = qobject_cast<QStandardItemModel *>(search.findChild<QTreeView *>()->model());
    const QModelIndexList key = book->match(book->index(0, 0), TagIdRole, found, 1, Qt::MatchRecursive);
    QCOMPARE(key.size(), 1);
    book->setData(key[0], Qt::Checked, Qt::CheckStateRole);
    search.accept();
    conditions.bUseTags = true;  // the only condition
    conditions.bUseSearch = false;
    QCOMPARE(PersoneSearchMatch(conditions).check(store + "/Петров.qmz"), SubjectCheck::Match);
}

void TestPersoneTags::checkedViewListsTheTickedKeysAndLocksEditing()
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    storeTags(a.toString() + "\t0\tП/А\n" + b.toString() + "\t0\tП/Б\n");
    PersoneTagsWidget tab;
    // Records each change in whether the dialog's accept may be pressed.
    QSignalSpy okEnabled(&tab, &PersoneTagsWidget::acceptEnabledChanged);
    tab.loadTagModel(a.toString() + '\t' + b.toString() + '\t');

    // The checked view lists both ticked keys as flat rows named by their full path.
    switchView(tab);
    QCOMPARE(tab.model()->rowCount(), 2);
    QCOMPARE(tab.model()->item(0)->text(), QString("П/А"));
    for (QAction *edit : tab.editActions())
        QVERIFY(!edit->isEnabled());
    // Editing and accepting are locked while the list is shown.
    QCOMPARE(okEnabled.takeLast().at(0).toBool(), false);

    // An untick made in the list carries back to the tree on the next switch.
    tab.model()->item(1)->setCheckState(Qt::Unchecked);
    switchView(tab);
    QCOMPARE(tagTreeText(tab.model()), a.toString() + "\t1\tП/А\n" + b.toString() + "\t0\tП/Б\n");
    for (QAction *edit : tab.editActions())
        QVERIFY(edit->isEnabled());
    QCOMPARE(okEnabled.takeLast().at(0).toBool(), true);
    QString tags;
    QVERIFY(tab.saveTags(tags));
    QCOMPARE(tags, a.toString() + '\t');
}

void TestPersoneTags::unusableReferenceBookIsNotOverwritten()
{
    // Plain text at the book path, so it cannot be opened as a database.
    QFile book(SpravDB::sPathFileSprav);
    QVERIFY(book.open(QIODevice::WriteOnly));
    const QByteArray bytes("это не база данных, а текст\n");
    book.write(bytes);
    book.close();
    const QUuid kept = QUuid::createUuid();

    PersoneTagsWidget tab;
    tab.loadTagModel(kept.toString() + '\t');
    addKey(tab, "Новый ключ");
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    QString tags;
    // The subject's save still succeeds and keeps its key with one message, while the file keeps
    // exactly the bytes written.
    QVERIFY(tab.saveTags(tags));
    QCOMPARE(answerer.asked().size(), 1);
    QVERIFY(tags.contains(kept.toString()));
    QVERIFY(book.open(QIODevice::ReadOnly));
    QCOMPARE(book.readAll(), bytes);
}

void TestPersoneTags::failedWriteKeepsTheDialogOpen()
{
    storeTags(QStringLiteral("-"));
    PersoneTagsWidget tab;
    tab.loadTagModel(QString());
    addKey(tab, "Ключ");
    // The lock held over the save makes it fail: saveTags returns false, leaves tags untouched and
    // shows one message.
    SpravFixtures::WriteLock lock(SpravDB::sPathFileSprav);
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    QString tags = "как было";
    QVERIFY(!tab.saveTags(tags));
    QCOMPARE(tags, QString("как было"));
    QCOMPARE(answerer.asked().size(), 1);
}

void TestPersoneTags::deleteAsksFirst()
{
    PersoneTagsWidget tab;
    tab.loadTagModel(QString());
    addFolder(tab, "Папка", true);
    addKey(tab, "Ключ");
    tab.treeView()->setCurrentIndex(tab.model()->index(0, 0));
    // The first answer, No, keeps the folder; the second, Yes, removes it with the key inside.
    MessageBoxAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
    action(tab, "Удалить")->trigger();
    QCOMPARE(tab.model()->rowCount(), 1);
    QCOMPARE(answerer.asked().first(),
             QString("Перед удалением рекомендуем сделать Экспорт ключей для возможного последующего "
                     "восстановления.\nВы хотите продолжить удаление ?"));
    action(tab, "Удалить")->trigger();
    QCOMPARE(tab.model()->rowCount(), 0);
    // An empty tree is stored as such.
    QString tags;
    QVERIFY(tab.saveTags(tags));
    QCOMPARE(storedTags(), QString());
}

void TestPersoneTags::foldersGoToTheTopOnlyWithControl()
{
    PersoneTagsWidget tab;
    tab.loadTagModel(QString());
    // On an empty tree the top is the only place.
    const QModelIndex top = addFolder(tab, "Верх", false);
    QCOMPARE(tab.model()->rowCount(), 1);
    // Without Ctrl the folder goes inside the current one, Верх.
    addFolder(tab, "Внутри", false);
    QCOMPARE(tab.model()->rowCount(top), 1);
    // With Ctrl it goes to the top, beside Верх.
    addFolder(tab, "Снова верх", true);
    QCOMPARE(tab.model()->rowCount(), 2);
    QVERIFY(isTagFolder(tab.model()->index(1, 0)));
    // No current item and no Ctrl: on a non-empty tree the action adds nothing, so the count stays
    // 2.
    tab.treeView()->setCurrentIndex(QModelIndex());
    action(tab, "Добавить папку")->trigger();
    QCOMPARE(tab.model()->rowCount(), 2);
}

void TestPersoneTags::editorRefusesSlashTabAndLineBreaks()
{
    PersoneTagsWidget tab;
    tab.loadTagModel(QString());
    const QModelIndex key = addKey(tab, "Ключ");
    // Shown so that the view can open an inline editor for the current key.
    tab.show();
    action(tab, "Изменить")->trigger();
    auto *editor = tab.treeView()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->clear();
    // Typed keys pass through the validator, which drops the slash and leaves AB.
    QTest::keyClicks(editor, "A/B");
    QCOMPARE(editor->text(), QString("AB"));
    // The validator itself is asked for each name, and must refuse tab, line break and slash.
    for (QString name : {"a\tb", "a\nb", "a/b"}) {
        int position = 0;
        QCOMPARE(editor->validator()->validate(name, position), QValidator::Invalid);
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE waits while the event loop commits the edit to the model.
    QTRY_COMPARE(key.data().toString(), QString("AB"));
}

void TestPersoneTags::importTellsWhatItCouldNotRead()
{
    PersoneTagsWidget tab;
    tab.loadTagModel(QString());
    addKey(tab, "Остаётся");
    const QString shown = tagTreeText(tab.model());
    // One Ok for each of the five imports below; every failed or partial import shows one message.
    MessageBoxAnswerer answerer({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
                                 QMessageBox::Ok});

    // Missing, a FIFO that would block the read, too large to be a key file.
    const QString fifo = m_dir->filePath("fifo.kqmz");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile large(m_dir->filePath("large.kqmz"));
    // One byte over MaxTagFileBytes, made by resizing without writing; its message gives the size
    // in МБ.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(MaxTagFileBytes + 1));
    large.close();
    // Each refused import leaves the tree as it was.
    for (const QString &path : {m_dir->filePath("нет такого.kqmz"), fifo, large.fileName()}) {
        m_answers << path;
        action(tab, "Импорт")->trigger();
        QCOMPARE(tagTreeText(tab.model()), shown);
    }
    QVERIFY2(answerer.asked().last().contains("МБ"), qPrintable(answerer.asked().last()));

    QFile binary(m_dir->filePath("binary.kqmz"));
    QVERIFY(binary.open(QIODevice::WriteOnly));
    // Eight bytes with an explicit length; none of them forms a key line, so the tree stays as it
    // was.
    binary.write(QByteArray("\xFF\xFE\x01\x02\x80\n\x90\x91", 8));
    binary.close();
    m_answers << binary.fileName();
    action(tab, "Импорт")->trigger();
    QCOMPARE(tagTreeText(tab.model()), shown);

    QFile mixed(m_dir->filePath("mixed.kqmz"));
    QVERIFY(mixed.open(QIODevice::WriteOnly));
    const QUuid id = QUuid::createUuid();
    // The explicit length keeps the leading zero byte, which would end a length taken from a C
    // string.
    mixed.write(QByteArray("\x00 до конца строки\n", 31));  // the keys after it stay
    // A line with only two fields, one good key line, and a line of bytes that are not UTF-8.
    mixed.write(("две\tчасти\n" + id.toString() + "\t0\tЯ/Ключ\n\xC0\xC1\n").toUtf8());
    mixed.close();
    m_answers << mixed.fileName();
    action(tab, "Импорт")->trigger();
    // A partly readable file replaces the whole tree, the earlier key included, with the one good
    // key.
    QCOMPARE(tagTreeText(tab.model()), id.toString() + "\t0\tЯ/Ключ\n");
    QCOMPARE(answerer.asked().size(), 5);
    // The report counts the three lines it could not read.
    QVERIFY2(answerer.asked().last().contains("3"), qPrintable(answerer.asked().last()));
    // Import changes only the widget; the book stays empty until a save.
    QCOMPARE(storedTags(), QString());
}

// Two packages of 105 000 keys each, 64 folders deep, made the book's key
// text 190 MB; any questionnaire then took minutes and gigabytes, or crashed.
void TestPersoneTags::importAddsNoKeysPastTheBounds()
{
    // Each package holds just over half the item bound, so the two together pass it. With MaxItems
    // 1000 and depth 10 this would be 1000 / 10 / 2 + 1 = 51 keys: 510 items each, 1020 together.
    const int half = TagTreeBounds::MaxItems / MaxTagDepth / 2 + 1;
    const auto replace = [](const QString &) { return true; };
    QStringList reports;
    for (const QString name : {"Петров", "Сидоров"}) {
        const QString subject = m_dir->filePath(name + ".qmz");
        StoreFixtures::makeSubjectFile(subject);
        InspectionPerson person;
        // Fills the subject's key lines and its tag list in one pass.
        person.TagPaths = deepKeyLines(half, name, &person.Tags);
        QCOMPARE(Inspection(subject).savePerson(person), StoreResult::Ok);
        const QString package = SubjectPackage::exportSubject(subject, m_dir->path(), replace).package;
        // Both imports go to the same folder and book, so the second meets the first one's keys.
        QVERIFY(QDir().mkpath(m_dir->filePath("new")));
        const SubjectPackage::ImportResult read = SubjectPackage::importPackage(package, m_dir->filePath("new"), replace);
        // The first import adds all its keys; the second, which would pass the bound, adds none.
        QCOMPARE(read.addedKeys.size(), reports.isEmpty() ? half : 0);
        reports << read.report();
    }
    QVERIFY2(reports[1].contains("не добавлены"), qPrintable(reports[1]));
    // The stored book stays within the bounds.
    QVERIFY(TagTreeBounds::problem(storedTags()).isEmpty());
}

void TestPersoneTags::bookPastTheBoundsIsShownWithoutItsTree_data()
{
    QTest::addColumn<int>("keys");
    QTest::addColumn<bool>("shown");
    // MaxItems / MaxTagDepth keys of MaxTagDepth items each stays within the bound; one more key
    // passes it.
    QTest::newRow("at the bound") << TagTreeBounds::MaxItems / MaxTagDepth << true;
    QTest::newRow("past the bound") << TagTreeBounds::MaxItems / MaxTagDepth + 1 << false;
}

// The questionnaire and the search build the book's tree; past the bounds
// they open without it, say why, and leave the book as it was.
void TestPersoneTags::bookPastTheBoundsIsShownWithoutItsTree()
{
    QFETCH(int, keys);
    QFETCH(bool, shown);
    // Each key sits in its own top folder, so a shown tree has one top row per key.
    const QString book = deepKeyLines(keys, "п");
    storeTags(book);
    // Measures memory growth from here, covering the widget's build and save.
    const PeakMemory memory;
    {
        PersoneTagsWidget tab;
        tab.loadTagModel(QString());
        // Past the bound, the tree is replaced by a single row.
        QCOMPARE(tab.model()->rowCount(), shown ? keys : 1);
        MessageBoxAnswerer answerer;  // the book is not written back: told when saving
        QString tags;
        QVERIFY(tab.saveTags(tags));
        QCOMPARE(answerer.asked().size(), shown ? 0 : 1);
    }
    // Shift binds tighter than <, so the limit is 200 MiB; the message gives the growth in MiB.
    QVERIFY2(memory.growthBytes() < 200 << 20, qPrintable(QString::number(memory.growthBytes() >> 20)));
    // The book keeps exactly what was stored.
    QCOMPARE(storedTags(), book);
    PersoneSearchDlg::_Conditions conditions;
    PersoneSearchDlg search(nullptr, &conditions);
    const QAbstractItemModel *tree = search.findChild<QTreeView *>()->model();
    QCOMPARE(tree->rowCount(), shown ? keys : 1);
    // Only the replacement row says that the tree is not shown.
    QCOMPARE(tree->index(0, 0).data().toString().contains("дерево не показано"), !shown);
}

// A QApplication is needed, because these tests create widgets and dialogs.
VUG_TEST_MAIN(TestPersoneTags, QApplication)
#include "tst_personetags.moc"
