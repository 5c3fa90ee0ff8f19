/*
 * Tests SubjectStore's static calls against real folders under the test home: numbering of new
 * folders and subjects, name checks, renames, the words of refusals, which files belong to a
 * subject, trashing, and locks that stop an operation. init clears and remakes the store and
 * removes the trash before each test, so every test starts from an empty store. Some results are
 * read through outside programs: sqlite3's shell, the maker program run by addedAtOnce, and mount
 * for a read-only bind. Helpers such as touch, makeRecordedSubject, trashFolder and trashedNames
 * come from SubjectFixtures.
 */
#include "data/sharedfolder/StationLock.h"
#include "subjects/SubjectStore.h"
#include "tests/subjects/SubjectFixtures.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace SubjectFixtures;

// Operation picks which SubjectStore call a row of the lock test makes; InTheWay picks what stands
// in the lock's way for that row.
enum class Operation { Rename, Trash, RenameFolder, RemoveFolder };
enum class InTheWay { AnotherStation, FileForLockFolders, LinkForLockFolders, ReadOnlyLockFolder };
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(InTheWay)

class TestSubjectStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void newNamesTakeTheFirstFreeNumber();
    void newSubjectFileHoldsAnEmptyTable();
    void namesAreCheckedAfterTrimming_data();
    void namesAreCheckedAfterTrimming();
    void renameMovesOnlyWithinTheFolder();
    void refusedNamesAreToldByWhatDisksRefuse_data();
    void refusedNamesAreToldByWhatDisksRefuse();
    void subjectFilesAreItsOwn();
    void trashTakesTheSubjectWithItsRecordings();
    void aTrashThatCannotBeMadeChangesNothing();
    void aFreshHomeGetsItsTrash();
    void aLockedSubjectStaysAndItsLockIsTold_data();
    void aLockedSubjectStaysAndItsLockIsTold();
    void programsAddingSubjectsAtOnceEachMakeTheirOwn();
    void aFolderOfMoreSubjectsThanDescriptorsIsRemoved();

private:
    // The folder every test works in, set by init under the test home.
    QString store;
};

void TestSubjectStore::init()
{
    store = QDir::homePath() + "/store";
    QDir(store).removeRecursively();
    // The trash is removed both as a folder and as a file, because
    // aTrashThatCannotBeMadeChangesNothing leaves a plain file at the trash's path.
    QDir(trashFolder()).removeRecursively();
    QFile::remove(trashFolder());
    QVERIFY(QDir().mkpath(store));
}

void TestSubjectStore::newNamesTakeTheFirstFreeNumber()
{
    // %1 takes the lowest free number: the first call makes 0 and the second makes 1. Once 0 to 99
    // all exist, the third call returns empty, so it does not go on to 100.
    QCOMPARE(SubjectStore::createFolder(store, "Новая папка%1"), store + "/Новая папка0");
    QCOMPARE(SubjectStore::createFolder(store, "Новая папка%1"), store + "/Новая папка1");
    for (int i = 2; i < 100; ++i)
        QVERIFY(QDir(store).mkdir(QString("Новая папка%1").arg(i)));
    QCOMPARE(SubjectStore::createFolder(store, "Новая папка%1"), QString());

    StoreResult made;
    // Here the placeholder is %0. With 0 made and 1 to 99 touched except 57, the next call must
    // find the gap at 57, and the call after that finds none and returns empty.
    QCOMPARE(SubjectStore::createSubject(store, "Новый обследуемый%0", &made), store + "/Новый обследуемый0.qmz");
    for (int i = 1; i < 100; ++i) {
        if (i != 57)
            touch(store + QString("/Новый обследуемый%1.qmz").arg(i));
    }
    QCOMPARE(SubjectStore::createSubject(store, "Новый обследуемый%0", &made), store + "/Новый обследуемый57.qmz");
    QCOMPARE(SubjectStore::createSubject(store, "Новый обследуемый%0", &made), QString());
}

// Read back by SQLite's own shell, not through our store.
void TestSubjectStore::newSubjectFileHoldsAnEmptyTable()
{
    StoreResult made;
    const QString path = SubjectStore::createSubject(store, "Новый обследуемый%0", &made);
    QCOMPARE(made.code(), StoreResult::Ok);
    QProcess sqlite;
    // The shell runs two statements. Output "inspection\n0\n" means the file holds exactly one
    // table, inspection, and that table has no rows.
    sqlite.start("sqlite3", {path, "SELECT name FROM sqlite_master WHERE type='table'; SELECT count(*) FROM inspection;"});
    QVERIFY(sqlite.waitForFinished(10000));
    QCOMPARE(sqlite.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()), QString("inspection\n0\n"));
}

void TestSubjectStore::namesAreCheckedAfterTrimming_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("problem");
    using P = SubjectStore::NameProblem;
    // The expected problem is judged on the trimmed text. "../x" counts as LeadingDot, not
    // Separator, an inner dot as in "И.И" passes, and U+2028 counts as a control character.
    QTest::newRow("blanks") << " Иванов " << int(P::None);
    QTest::newRow("empty") << "" << int(P::Empty);
    QTest::newRow("only blanks") << "   " << int(P::Empty);
    QTest::newRow("up and out") << "../x" << int(P::LeadingDot);
    QTest::newRow("slash") << "a/b" << int(P::Separator);
    QTest::newRow("backslash") << "a\\b" << int(P::Separator);
    QTest::newRow("initials") << "И.И" << int(P::None);
    QTest::newRow("line break") << "Иван\nов" << int(P::Control);
    QTest::newRow("tab") << "Иван\tов" << int(P::Control);
    QTest::newRow("unicode line break") << QString("Иван") + QChar(0x2028) + "ов" << int(P::Control);
}

void TestSubjectStore::namesAreCheckedAfterTrimming()
{
    QFETCH(QString, text);
    QFETCH(int, problem);
    QCOMPARE(int(SubjectStore::checkName(text)), problem);
}

void TestSubjectStore::renameMovesOnlyWithinTheFolder()
{
    using P = SubjectStore::NameProblem;
    P problem;
    SubjectStore::Refusal locked;
    touch(store + "/Новый.qmz");
    // For a subject (folder false), the trimmed name gets ".qmz", and the call returns the new
    // path.
    QCOMPARE(SubjectStore::rename(store + "/Новый.qmz", " Иванов ", false, &problem, &locked), store + "/Иванов.qmz");
    QVERIFY(QFileInfo::exists(store + "/Иванов.qmz") && !QFileInfo::exists(store + "/Новый.qmz"));

    // Each bad name returns empty and sets a problem. The checks after the loop show nothing
    // moved: the store holds only Иванов.qmz, and no "x" reached the home folder, where "../x"
    // would have landed.
    for (const QString &bad : {QString("../x"), QString(), QString("a\nb")}) {
        QCOMPARE(SubjectStore::rename(store + "/Иванов.qmz", bad, false, &problem, &locked), QString());
        QVERIFY(problem != P::None);
    }
    QCOMPARE(QDir(store).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Иванов.qmz"});
    QCOMPARE(QDir(QDir::homePath()).entryList({"x*"}), QStringList());

    // Same name: nothing to do. A taken name: refused, even for an empty folder,
    // which rename(2) would silently replace.
    QCOMPARE(SubjectStore::rename(store + "/Иванов.qmz", "Иванов", false, &problem, &locked), QString());
    QCOMPARE(problem, P::Unchanged);
    touch(store + "/Петров.qmz", "petrov");
    QCOMPARE(SubjectStore::rename(store + "/Иванов.qmz", "Петров", false, &problem, &locked), QString());
    QCOMPARE(problem, P::Taken);
    // Петров.qmz is compared byte for byte, so the refused rename did not overwrite it.
    QCOMPARE(StoreFixtures::fileBytes(store + "/Петров.qmz"), QByteArray("petrov"));
    QVERIFY(QDir(store).mkdir("A") && QDir(store).mkdir("B"));
    touch(store + "/A/a.qmz");
    QCOMPARE(SubjectStore::rename(store + "/A", "B", true, &problem, &locked), QString());
    QCOMPARE(problem, P::Taken);
    // A folder keeps its name without a suffix, and its contents move with it.
    QCOMPARE(SubjectStore::rename(store + "/A", "Отдел", true, &problem, &locked), store + "/Отдел");
    QVERIFY(QFileInfo::exists(store + "/Отдел/a.qmz"));
}

void TestSubjectStore::refusedNamesAreToldByWhatDisksRefuse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("refused");  // what the words say such disks refuse; empty: only that the disk did
    // "Петров П.П." is told nothing about dots: only the folder row expects the words about a
    // trailing dot.
    QTest::newRow("a letter") << "Иванов: И.И." << false << "в именах символы «:».";
    QTest::newRow("several letters, each once") << "Кто<то>?<" << false << "в именах символы «?», «<», «>».";
    QTest::newRow("a folder ending in a dot") << "Отдел." << true
                                              << "имена, оканчивающиеся точкой или пробелом.";
    QTest::newRow("a subject ending in a dot") << "Петров П.П." << false << "";
    QTest::newRow("nothing such disks refuse") << "Петров" << false << "";
}

void TestSubjectStore::refusedNamesAreToldByWhatDisksRefuse()
{
    QFETCH(QString, text);
    QFETCH(bool, folder);
    QFETCH(QString, refused);
    // The refusal words for a rename the disk refused. section() after "не допускают " yields the
    // list of what such disks refuse, or empty when the words have no such part. In the second row
    // '<' appears twice but is listed once.
    const QString words = SubjectStore::refusedName(store + "/Иванов.qmz", text, folder);
    QVERIFY2(words.startsWith("Не удалось переименовать «Иванов.qmz»: диск не принял имя «" + text + "»."),
             qPrintable(words));
    QCOMPARE(words.section("не допускают ", 1), refused);
}

void TestSubjectStore::subjectFilesAreItsOwn()
{
    // makeRecordedSubject returns the subject's files, and subjectFiles must return the same list.
    // The three near misses touched below, and Иванов's recording, whose name also starts with
    // "Иван", must not be listed.
    const QStringList ivan = makeRecordedSubject(store + "/Иван.qmz", {"Тест1", "Тест2"},
                                                 {"01022024101010.avi", "01022024101011.AAC"});
    makeRecordedSubject(store + "/Иванов.qmz", {"Тест1"}, {"01022024101012.avi"});
    touch(store + "/__1__/Иван.0102202410101.avi");    // 13 digits
    touch(store + "/__1__/Иван.01022024101013.mp4");   // no recording of ours
    touch(store + "/__1__/Иван-Тест9-{00000000-0000-0000-0000-000000000001}.avi");  // no such test
    QCOMPARE(SubjectStore::subjectFiles(store + "/Иван.qmz"), ivan);

    // A damaged file lists only itself and its pre-test files; nothing creates "__1__".
    QVERIFY(QDir().mkpath(store + "/Отдел"));
    // A file that is not a database still lists itself.
    touch(store + "/Отдел/Сидоров.qmz", "not a database at all");
    QCOMPARE(SubjectStore::subjectFiles(store + "/Отдел/Сидоров.qmz"), QStringList{store + "/Отдел/Сидоров.qmz"});
    QVERIFY(!QFileInfo::exists(store + "/Отдел/__1__"));
}

void TestSubjectStore::trashTakesTheSubjectWithItsRecordings()
{
    const QStringList ivan = makeRecordedSubject(store + "/Иван.qmz", {"Тест1", "Тест2"},
                                                 {"01022024101010.avi", "01022024101011.aac"});
    const QStringList ivanov = makeRecordedSubject(store + "/Иванов.qmz", {"Тест1"}, {"01022024101012.avi"});
    QCOMPARE(ivan.size(), 5);
    // trashSubject returns a Refusal whose path is empty on success. Only Иван's five paths go to
    // the trash, and Иванов's all stay.
    QCOMPARE(SubjectStore::trashSubject(store + "/Иван.qmz").path, QString());
    QCOMPARE(trashedNames(), fileNames(ivan));
    for (const QString &path : ivan)
        QVERIFY(!QFileInfo::exists(path));
    for (const QString &path : ivanov)
        QVERIFY(QFileInfo::exists(path));
}

void TestSubjectStore::aTrashThatCannotBeMadeChangesNothing()
{
    const QStringList ivan = makeRecordedSubject(store + "/Иван.qmz", {"Тест1"}, {"01022024101010.avi"});
    // A plain file where the trash folder belongs means no trash can be made. The refusal names
    // the subject, and every one of its files stays in place.
    QVERIFY(QDir().mkpath(QFileInfo(trashFolder()).absolutePath()));
    touch(trashFolder(), "a file where the trash should be");
    QCOMPARE(SubjectStore::trashSubject(store + "/Иван.qmz").path, store + "/Иван.qmz");
    for (const QString &path : ivan)
        QVERIFY(QFileInfo::exists(path));
}

// A new user's home has no data folder yet: the trash is made with it.
void TestSubjectStore::aFreshHomeGetsItsTrash()
{
    // XDG_DATA_HOME is pointed at a folder that does not exist yet. It is restored before any
    // check, so a failing QCOMPARE cannot leave it set. The last check confirms trashFolder is
    // back under the saved value.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir::homePath() + "/fresh/share"));
    const QStringList ivan = makeRecordedSubject(store + "/Иван.qmz", {"Тест1"}, {"01022024101010.avi"});
    const QString result = SubjectStore::trashSubject(store + "/Иван.qmz").path;
    const QStringList trashed = trashedNames();
    qputenv("XDG_DATA_HOME", saved);
    QCOMPARE(result, QString());
    QCOMPARE(trashed, fileNames(ivan));
    QVERIFY(trashFolder().startsWith(QString::fromLocal8Bit(saved)));
}

void TestSubjectStore::aLockedSubjectStaysAndItsLockIsTold_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<InTheWay>("inTheWay");
    QTest::addColumn<QString>("told");
    // Each of the four operations is crossed with each of the four obstacles, making sixteen rows
    // named "operation, obstacle". told is a fragment the refusal words must contain.
    const QList<QPair<const char *, Operation>> operations{{"rename", Operation::Rename},
                                                           {"trash", Operation::Trash},
                                                           {"rename its folder", Operation::RenameFolder},
                                                           {"remove its folder", Operation::RemoveFolder}};
    for (const auto &operation : operations) {
        const auto row = [&](const char *name, InTheWay inTheWay, const QString &told) {
            QTest::addRow("%s, %s", operation.first, name) << operation.second << inTheWay << told;
        };
        row("another station's note", InTheWay::AnotherStation, "«station-b»");
        row("a file for the lock folders", InTheWay::FileForLockFolders, "лежит не папка");
        row("a link for the lock folders", InTheWay::LinkForLockFolders, "ссылка, а через ссылки");
        row("a read-only lock folder", InTheWay::ReadOnlyLockFolder, "не принимает файлов");
    }
}

// The refusal names what the lock found, and nothing of the subject moves.
void TestSubjectStore::aLockedSubjectStaysAndItsLockIsTold()
{
    QFETCH(Operation, operation);
    QFETCH(InTheWay, inTheWay);
    QFETCH(QString, told);
    const QString folder = store + "/Отдел";
    const QString subject = folder + "/Иван.qmz";
    const QStringList ivan = makeRecordedSubject(subject, {"Тест1"}, {"01022024101010.avi"});
    // place is the subject's lock path, and spread is the folder holding it, made before any
    // obstacle is set. locks is the lock folder inside the subject's folder.
    const QString place = StationLock::lockPlaceOf(subject), spread = QFileInfo(place).path();
    const QString locks = folder + "/" + StationLockTerms::kFolder;
    QString readOnly;
    // The bind mount is undone lazily even when a QVERIFY returns early.
    const auto writable = qScopeGuard([&] {
        if (!readOnly.isEmpty())
            QProcess::execute("umount", {"--lazy", readOnly});
    });
    QVERIFY(QDir().mkpath(spread));
    switch (inTheWay) {
    case InTheWay::AnotherStation:
        // A note beside the lock path naming host station-b stands for another station holding the
        // lock.
        touch(place + "@0123456789abcdef0123456789abcdef", "host=station-b\npid=1\n");
        break;
    case InTheWay::FileForLockFolders:
        // The lock folder is replaced by a plain file.
        QVERIFY(QDir(locks).removeRecursively());
        touch(locks, "not a folder");
        break;
    case InTheWay::LinkForLockFolders:
        QVERIFY(QDir().mkpath(store + "/elsewhere") && QDir(locks).removeRecursively());
        // The lock folder is replaced by a symbolic link to another folder.
        QVERIFY(QFile::link(store + "/elsewhere", locks));
        break;
    case InTheWay::ReadOnlyLockFolder:
        // The tests run as root, whom permissions do not stop: a read-only mount does.
        QCOMPARE(QProcess::execute("mount", {"--bind", "-o", "ro", spread, spread}), 0);
        readOnly = spread;
        break;
    }
    SubjectStore::NameProblem problem = SubjectStore::NameProblem::None;
    SubjectStore::Refusal refusal;
    QString words;
    // For RenameFolder, Отдел is renamed to Архив; every other case renames or removes the subject
    // Иван.qmz.
    const bool ofFolder = operation == Operation::RenameFolder;
    const QString renamed = ofFolder ? folder : subject, name = ofFolder ? "Архив" : "Петров";
    switch (operation) {
    case Operation::Rename:
    case Operation::RenameFolder:
        QCOMPARE(SubjectStore::rename(renamed, name, ofFolder, &problem, &refusal), QString());
        words = SubjectStore::renameRefusal(renamed, name, ofFolder, problem, refusal);
        break;
    case Operation::Trash:
        refusal = SubjectStore::trashSubject(subject);
        words = SubjectStore::trashRefusal(refusal);
        break;
    case Operation::RemoveFolder:
        refusal = SubjectStore::removeFolder(folder);
        words = SubjectStore::folderRemovalRefusal(folder, refusal);
        break;
    }
    // Even when the folder is acted on, the refusal names the subject inside it, whose lock
    // stopped the operation.
    QCOMPARE(refusal.path, subject);
    QVERIFY2(words.contains(told), qPrintable(words));
    for (const QString &path : ivan)
        QVERIFY(QFileInfo::exists(path));
}

// Two programs add a subject to one folder at one moment, time after time.
void TestSubjectStore::programsAddingSubjectsAtOnceEachMakeTheirOwn()
{
    constexpr int kTimes = 40;
    // addedAtOnce runs SUBJECT_MAKER twice on the same store, kTimes over. Eighty distinct paths
    // and eighty .qmz files on disk show that no two runs took the same name.
    const QStringList made = addedAtOnce(SUBJECT_MAKER, {store, store}, kTimes);
    QCOMPARE(QSet<QString>(made.cbegin(), made.cend()).size(), 2 * kTimes);
    QCOMPARE(QDir(store).entryList({"*.qmz"}, QDir::Files).size(), 2 * kTimes);
}

VUG_TEST_MAIN(TestSubjectStore, QCoreApplication)
// Each held lock keeps a descriptor: a folder holding more subjects than a
// desktop's usual soft limit still goes, under the locks of all of them.
void TestSubjectStore::aFolderOfMoreSubjectsThanDescriptorsIsRemoved()
{
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit before = limit;
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_NOFILE, &before); });
    // The soft limit drops to 256 while the folder holds 300 subjects, so removeFolder must lock
    // them all without running out of descriptors. The guard above restores the old limit on every
    // exit.
    limit.rlim_cur = 256;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
    const QString folder = store + "/Архив";
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < 300; ++i)
        touch(folder + QString("/%1.qmz").arg(i), "");
    const SubjectStore::Refusal refusal = SubjectStore::removeFolder(folder);
    // On failure, the message shows the refusal's words.
    QVERIFY2(refusal.path.isEmpty(), qPrintable(SubjectStore::folderRemovalRefusal(folder, refusal)));
    QVERIFY(!QFileInfo::exists(folder));
}

#include "tst_subjectstore.moc"
