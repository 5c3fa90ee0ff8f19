// A data folder on a network share that goes away and comes back: the chosen
// subject is out of reach, not taken, and the tree follows the share's return.
#include "data/SettingsStore.h"
#include "data/SpravDB.h"
#include "editor/InspectionEditFancy.h"
#include "resources/VugResources.h"
#include "subjects/PersoneDockWindow.h"
#include "tests/data/StoreFixtures.h"
#include "tests/subjects/SubjectFixtures.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/support/SshShare.h"
#include "tests/support/TestHome.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemModel>

namespace {

QString pathOf(const QModelIndex &index)
{
    return index.data(QFileSystemModel::FilePathRole).toString();
}

// The tree's entry of path as the examiner reaches it: unfolding entry by
// entry from the data root shown at the top.
QModelIndex shownEntry(QTreeView *tree, const QString &root, const QString &path)
{
    QModelIndex entry = tree->model()->index(0, 0, tree->rootIndex());
    for (const QString &name : path.mid(root.size() + 1).split('/')) {
        tree->expand(entry);
        const QModelIndex first = tree->model()->index(0, 0, entry);
        entry = tree->model()->match(first, QFileSystemModel::FileNameRole, name, 1, Qt::MatchExactly).value(0);
    }
    return pathOf(entry) == path ? entry : QModelIndex();
}

}  // namespace

class TestSubjectShare : public QObject
{
    Q_OBJECT
    QScopedPointer<SshShare> m_share;
    int m_mounts = 0;

private slots:
    void initTestCase()
    {
        const QString missing = SshShare::missing();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no network share to test on: ") + missing));
        initVugResources();
        SpravDB::sPathFileSprav = QDir::home().filePath("svorkel.sqmz");
        m_share.reset(new SshShare);
        QVERIFY2(m_share->start(), qPrintable(m_share->problem()));
    }

    // Two stations, each through its own mount, add a subject to the shared
    // folder at one moment, time after time.
    void stationsAddingSubjectsAtOnceEachMakeTheirOwn()
    {
        constexpr int kTimes = 20;
        QDir(m_share->folder()).removeRecursively();
        QVERIFY(QDir().mkpath(m_share->folder()));
        const QStringList points{m_share->mount(QString("mount%1").arg(++m_mounts)),
                                 m_share->mount(QString("mount%1").arg(++m_mounts))};
        QVERIFY2(!points.contains(QString()), qPrintable(m_share->problem()));
        const QStringList made = SubjectFixtures::addedAtOnce(SUBJECT_MAKER, points, kTimes);
        for (const QString &point : points)
            QVERIFY(m_share->unmount(point));
        QCOMPARE(QSet<QString>(made.cbegin(), made.cend()).size(), 2 * kTimes);
        QCOMPARE(QDir(m_share->folder()).entryList({"*.qmz"}, QDir::Files).size(), 2 * kTimes);
    }

    void chosenSubjectOutlivesTheShareLoss_data()
    {
        QTest::addColumn<QString>("below");  // the data folder's place below the mount point
        QTest::addColumn<bool>("recording");
        QTest::newRow("data folder is the mount, lost then back") << QString() << false;
        QTest::newRow("data folder inside the mount, lost then back") << QString("/Данные") << false;
        QTest::newRow("recording ends during the loss") << QString() << true;
    }
    void chosenSubjectOutlivesTheShareLoss()
    {
        QFETCH(QString, below);
        QFETCH(bool, recording);
        const QString name = QString("mount%1").arg(++m_mounts);
        const QString placed = below + "/Отдел/Иванов.qmz";
        QDir(m_share->folder()).removeRecursively();
        QVERIFY(QDir().mkpath(m_share->folder() + below + "/Отдел"));
        StoreFixtures::makeSubjectFile(m_share->folder() + placed);
        const QString point = m_share->mount(name);
        QVERIFY2(!point.isEmpty(), qPrintable(m_share->problem()));
        const QString root = point + below, subject = point + placed;
        SettingsStore::open()->setValue("Generic/sRootFolder", root);

        InspectionEditFancy editor;
        editor.show();
        auto *dock = editor.findChild<PersoneDockWindow *>();
        QTreeView *tree = dock->treeView();
        QModelIndex entry;
        QTRY_VERIFY((entry = shownEntry(tree, root, subject)).isValid());
        tree->setCurrentIndex(entry);
        QCOMPARE(editor.inspection().path, subject);

        MessageBoxAnswerer told({QMessageBox::Ok});
        editor.holdSubject(recording);
        QVERIFY2(m_share->killMount(point), qPrintable(m_share->problem()));
        QVERIFY2(m_share->unmount(point), qPrintable(m_share->problem()));
        // The dock no longer shows it; a recording ends before the share is back.
        QTRY_VERIFY(!tree->currentIndex().isValid());
        editor.holdSubject(false);
        QTRY_COMPARE(told.asked().size(), 1);
        QVERIFY2(told.asked()[0].contains("недоступен: нет связи с диском или сетевой папкой")
                     && told.asked()[0].contains(root),
                 qPrintable(told.asked()[0]));
        QVERIFY2(m_share->mount(name) == point, qPrintable(m_share->problem()));

        QTRY_VERIFY_WITH_TIMEOUT(pathOf(tree->currentIndex()) == subject, 20000);
        QCOMPARE(shownEntry(tree, root, subject), tree->currentIndex());
        QVERIFY(dock->userPropertyAction()->isEnabled());
        QCOMPARE(editor.inspection().path, subject);
        // The tree follows the share as it is now.
        const QString added = root + "/Петров.qmz";
        StoreFixtures::makeSubjectFile(added);
        QTRY_VERIFY(shownEntry(tree, root, added).isValid());
        QCOMPARE(told.unexpected(), 0);
    }
};

VUG_TEST_MAIN(TestSubjectShare, QApplication)
#include "tst_subjectshare.moc"
