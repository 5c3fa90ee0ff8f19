/*
 * Tests keyboard scoring in the points window. Each test builds its own Subject file and shows a
 * Window on it, then moves the pointer with pointAt or movePointer, because the question and the
 * sign of a score come from the image under the pointer. Keys are then handed to the window's
 * event filter through Keys. Results are read from the in-memory examination, and through
 * Subject::stored from a fresh read of the file, which shows the score was also saved.
 */
#include "PointsWindowFixtures.h"
#include "scoring/points/FragmentListFill.h"
#include "data/SettingsStore.h"
#include "tests/support/TestHome.h"

#include <QApplication>
#include <QSignalSpy>

// Scoring by keyboard in the points window: digits over the image under the
// pointer by scale and half, the tone, Shift, the weight key over the tree,
// Space, and keys that must do nothing; with native key codes and without.

using namespace BallFixtures;
using namespace PointsTreeFixtures;
using namespace PointsWindowFixtures;

namespace {

// A Leave event makes the viewport stop counting the pointer as inside, without moving it anywhere
// else.
void leavePointer(QWidget *viewport)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
}

// If rowOfQuest finds no row it returns -1, the index is invalid and the result is a null image.
QImage decorationOf(const QListView *list, int quest)
{
    return list->model()->index(rowOfQuest(list, quest), 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
}

}  // namespace

class TestPointsKeys : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts without a settings file, so nothing an earlier test's window saved can be
    // read back.
    void init()
    {
        QFile::remove(SettingsStore::filePath());
    }

    // Each row runs the test once with X11 key codes and once with zero native codes and keysyms.
    void signedScaleTakesTheSignFromTheHalf_data()
    {
        QTest::addColumn<bool>("native");
        QTest::newRow("X11 codes") << true;
        QTest::newRow("no native codes") << false;
    }
    // In scale 3210123 the half under the pointer gives the sign: 0.8 of the height is the lower
    // half and gives -3, 0.2 gives +3, and 0 stays 0. The entry [1][2] is presentation 1, question
    // 2, the cell Window made current.
    void signedScaleTakesTheSignFromTheHalf()
    {
        QFETCH(bool, native);
        Subject subject;
        Window w(subject.examination);
        Keys keys(w.window);
        keys.native = native;
        w.window.onEnableBall3210123();
        w.selectExpertCell(2);
        _QListView *list = w.list(0);
        const QImage before = decorationOf(list, 2);
        pointAt(list, 2, 0.8);
        // Through the filter the window put on the list.
        QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, native ? 12 : 0, native ? 0x33 : 0, 0);
        // This goes through QApplication::sendEvent rather than Keys, so it only scores if the
        // window's filter is installed on the list itself; 12 and 0x33 match kCodeOf[3].
        QApplication::sendEvent(list, &three);
        QCOMPARE(subject.examination.tests[0].valuationBall_3210123[1][2].FPGPar, -3);
        QVERIFY(decorationOf(list, 2) != before);
        pointAt(list, 2, 0.2);
        keys.digit(list, 3);
        QCOMPARE(subject.examination.tests[0].valuationBall_3210123[1][2].FPGPar, 3);
        pointAt(list, 2, 0.9);
        keys.digit(list, 0);
        QCOMPARE(subject.examination.tests[0].valuationBall_3210123[1][2].FPGPar, 0);

        // The lower half starts at top + (height + 1) / 2.
        const QRect area = list->imageRect(list->model()->index(rowOfQuest(list, 2), 0));
        // For example, with top 10 and height 101, half is 10 + 51 = 61: y 60 is still the upper
        // half and gives +2, y 61 gives -2.
        const int half = area.top() + (area.height() + 1) / 2;
        movePointer(list->viewport(), QPoint(area.center().x(), half - 1));
        keys.digit(list, 2);
        QCOMPARE(subject.examination.tests[0].valuationBall_3210123[1][2].FPGPar, 2);
        movePointer(list->viewport(), QPoint(area.center().x(), half));
        keys.digit(list, 2);
        QCOMPARE(subject.examination.tests[0].valuationBall_3210123[1][2].FPGPar, -2);
        QCOMPARE(subject.stored().valuationBall_3210123.value(1).value(2).FPGPar, -2);
        // None of these keys fits the scale badly, so no warning tone sounds.
        QCOMPARE(keys.tones, 0);
    }

    // Scale 101 only takes 0 and 1 on test questions. The digit 2 is dropped silently, while 1
    // over a control question sounds the tone and stores nothing.
    void scale101RefusesOtherKindsWithTheTone()
    {
        Subject subject;
        Window w(subject.examination);
        Keys keys(w.window);
        w.window.onEnableBall101();
        w.selectExpertCell(2);
        _QListView *list = w.list(0);
        pointAt(list, 2, 0.2);
        keys.digit(list, 2);  // no 2 in this scale
        QVERIFY(subject.examination.tests[0].valuationBall_101.isEmpty());
        pointAt(list, 1, 0.2);  // a control question
        keys.digit(list, 1);
        QCOMPARE(keys.tones, 1);
        QVERIFY(subject.examination.tests[0].valuationBall_101.isEmpty());
        pointAt(list, 2, 0.8);
        keys.digit(list, 1);
        // 1 on the lower half of the test question gives -1.
        QCOMPARE(subject.examination.tests[0].valuationBall_101[1][2].FPGPar, -1);

        // Scale 012 takes every kind, positive on either half.
        w.window.onEnableBall012();
        w.selectExpertCell(2);
        pointAt(list, 1, 0.9);
        keys.digit(list, 2);
        // Entry [1][1] is the control question; 0.9 of the height still gives +2 in scale 012.
        QCOMPARE(subject.examination.tests[0].valuationBall_012[1][1].FPGPar, 2);
        QCOMPARE(keys.tones, 1);
        QCOMPARE(subject.stored().valuationBall_012.value(1).value(1).FPGPar, 2);
        // The file keeps the scores of both scales side by side.
        QCOMPARE(subject.stored().valuationBall_101.value(1).value(2).FPGPar, -1);
    }

    // Shift+digit is consumed and emits notifyShowPoligrammeFromBall once with the start tick of
    // label (1, 2), but stores no score.
    void shiftShowsThePlaceAndStoresNothing()
    {
        Subject subject;
        Window w(subject.examination);
        Keys keys(w.window);
        QSignalSpy shows(&w.window, &InspectionAnalysisBallFancy::notifyShowPoligrammeFromBall);
        _QListView *list = w.list(0);
        pointAt(list, 2, 0.2);
        w.list(1)->setCurrentIndex(w.list(1)->model()->index(rowOfQuest(w.list(1), 2), 0));
        QVERIFY(keys.digit(list, 3, Qt::ShiftModifier));
        QCOMPARE(shows.count(), 1);
        QCOMPARE(shows.first(), QVariantList({0, subject.examination.tests[0].findLabel(1, 2)->TickQStart, 4}));
        QVERIFY(subject.examination.tests[0].valuationBall_012.isEmpty());
    }

    // With the pointer over the name of row 1, each weight key steps its weight by 0.5. It wraps
    // from 3.0 to 0.0, so seven presses from 1.0 come back to 1.0.
    void weightKeyCyclesWeightsAndTogglesPresentations()
    {
        Subject subject;
        Window w(subject.examination);
        Keys keys(w.window);
        w.window.onModeInput_0();
        _QTreeViewExpand *tree = w.window.navigatorTree();
        QAbstractItemModel *model = tree->model();
        tree->expandAll();
        const QModelIndex name = model->index(1, 0, model->index(0, 0));
        movePointer(tree->viewport(), tree->visualRect(name).center());
        QList<float> weights;
        for (int press = 0; press < 7; ++press) {
            QVERIFY(keys.weightKey(tree));
            weights << subject.examination.tests[0].valuationBall_ChannelK[1];
        }
        QCOMPARE(weights, QList<float>({1.5f, 2.0f, 2.5f, 3.0f, 0.0f, 0.5f, 1.0f}));
        // The key left of 1 of a Russian layout.
        QVERIFY(keys.press(tree, 0x401, kLeftOfOneCode, 0x6a3, {}, QStringLiteral("ё")));
        // The Russian key carries the same native code 49 and takes one more step, to 1.5, so the
        // key is recognised by its code and not by its symbol.
        QCOMPARE(subject.stored().valuationBall_ChannelK[1], 1.5f);

        // Column 2 is presentation 2; the weight key over it toggles that presentation in
        // GroupsDisabled.
        const QModelIndex second = model->index(1, 2, model->index(0, 0));
        movePointer(tree->viewport(), tree->visualRect(second).center());
        keys.weightKey(tree);
        QCOMPARE(subject.stored().valuationBall_GroupsDisabled, QSet<qint32>({2}));
        // Columns after the presentations ("Сумма баллов", coefficients) toggle nothing.
        for (int column = 3; column < model->columnCount(); ++column) {
            const QModelIndex other = model->index(1, column, model->index(0, 0));
            movePointer(tree->viewport(), tree->visualRect(other).center());
            keys.weightKey(tree);
        }
        QCOMPARE(subject.stored().valuationBall_GroupsDisabled, QSet<qint32>({2}));
        movePointer(tree->viewport(), tree->visualRect(second).center());
        keys.weightKey(tree);
        // A second press over the same column takes it out again.
        QVERIFY(subject.stored().valuationBall_GroupsDisabled.isEmpty());
    }

    // Window left row 1, column 1 current. Space walks the rows of the question and then moves to
    // row 0 of the next presentation column. Past the last cell the lists lose their models, while
    // the current index stays.
    void spaceStepsRowsColumnsAndOffTheEnd()
    {
        Subject subject;
        Window w(subject.examination);
        Keys keys(w.window);
        keys.native = false;
        _QTreeViewExpand *tree = w.window.navigatorTree();
        QAbstractItemModel *model = tree->model();
        const QModelIndex question = model->index(2, 0, model->index(0, 0));
        QVERIFY(keys.space(tree));
        QCOMPARE(tree->currentIndex(), model->index(2, 1, question));
        keys.space(tree);
        QCOMPARE(tree->currentIndex(), model->index(0, 2, question));
        QVERIFY(w.list(0)->model()->rowCount() > 0);
        keys.space(tree);
        keys.space(tree);
        QCOMPARE(tree->currentIndex(), model->index(2, 2, question));
        keys.space(tree);  // past the last presentation
        QVERIFY(!w.list(0)->model());
        QVERIFY(!w.list(1)->model());
        QCOMPARE(tree->currentIndex(), model->index(2, 2, question));

        // Arrows without Ctrl are consumed and move nothing; with Ctrl they pass.
        QVERIFY(keys.press(tree, Qt::Key_Up, 111, 0xff52));
        QCOMPARE(tree->currentIndex(), model->index(2, 2, question));
        QVERIFY(!keys.press(tree, Qt::Key_Up, 111, 0xff52, Qt::ControlModifier));
    }

    // Each key here is checked to change no score.
    void keysThatScoreNothing()
    {
        Subject subject;
        Window w(subject.examination);
        Keys keys(w.window);
        _QListView *list = w.list(0);
        // The pointer outside both lists, even with a list focused.
        pointAt(list, 2, 0.2);
        leavePointer(list->viewport());
        list->setFocus();
        // The key is still consumed, but with the pointer gone from the viewport there is no image
        // to score.
        QVERIFY(keys.digit(list, 1));
        QVERIFY(subject.examination.tests[0].valuationBall_012.isEmpty());
        // Keypad digits never score.
        pointAt(list, 2, 0.2);
        // This is the keypad 1 with its own native code 87 and keysym 0xffb1.
        QVERIFY(keys.press(list, Qt::Key_1, 87, 0xffb1, Qt::KeypadModifier));
        keys.native = false;
        keys.press(list, Qt::Key_1, 0, 0, Qt::KeypadModifier);
        QVERIFY(subject.examination.tests[0].valuationBall_012.isEmpty());
        // A layout whose digits need Shift: the digit row still gives 1.
        keys.native = true;
        // Native code 10 is kCodeOf[1], so Ampersand scores 1 even though its Qt key and text are
        // not a digit.
        keys.press(list, Qt::Key_Ampersand, 10, 0x26, {}, QStringLiteral("&"));
        QCOMPARE(subject.examination.tests[0].valuationBall_012[1][2].FPGPar, 1);
        // Keys pass while the window is hidden.
        w.window.hide();
        // The filter returns false for a hidden window, and the earlier score of 1 stays.
        QVERIFY(!keys.digit(list, 2));
        QCOMPARE(subject.examination.tests[0].valuationBall_012[1][2].FPGPar, 1);
    }
};

VUG_TEST_MAIN(TestPointsKeys, QApplication)
#include "tst_pointskeys.moc"
