#pragma once

// A subject file with one recorded test, the points window shown on it and
// scoring keys pressed over its images, for the tests of the fragment panels,
// of keyboard scoring and of the tree following the scores.
#include "PointsTreeFixtures.h"
#include "scoring/points/FragmentPanel.h"
#include "scoring/points/InspectionAnalysisBallFancy.h"
#include "scoring/points/_QDockWidget.h"
#include "scoring/points/_QListView.h"
#include "scoring/points/_QTreeViewExpand.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace PointsWindowFixtures {

// A subject file holding one recorded test of neutral, control, test and
// neutral questions presented twice.
struct Subject {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("subject.qmz"));
    Inspection examination;

    Subject()
    {
        using namespace QuestionKind;
        examination.path = path;
        BenchTestShape shape;
        shape.questions = 4;
        shape.presentations = 2;
        shape.ticks = 400 * 4 * 2;
        shape.kind = [](int q) { return q == 1 ? int(Control) : q == 2 ? int(Test) : int(Neutral); };
        shape.interval.nIALength = 5;
        examination.appendTest(recordedTest(1, shape));
        examination.saveTestStruct(&examination.tests[0]);
        examination.saveRecording(&examination.tests[0]);
    }

    Inspection::_Test stored() const
    {
        Inspection fresh;
        if (fresh.load(path) != StoreResult::Ok || !fresh.test(0))
            return Inspection::_Test();
        fresh.loadRecording(fresh.test(0), true);
        return *fresh.test(0);
    }
};

// The window on the subject in expert mode with both panels shown, the cell
// of presentation 1, channel group 1 and question 2 current.
struct Window {
    InspectionAnalysisBallFancy window;
    explicit Window(Inspection &examination)
    {
        window.resize(1400, 900);
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not shown");
        window.onChangedPersone(QString(), &examination);
        if (!window.panelOptions(1).bVisiblePanel)
            window.onShowView2();
        // Side by side, so both lists are visible at once.
        window.splitDockWidget(panel(0)->dock(), panel(1)->dock(), Qt::Horizontal);
        selectExpertCell(2);
    }
    FragmentPanel *panel(int n) const { return window.fragmentPanel(n); }
    _QListView *list(int n) const { return panel(n)->list(); }
    void selectExpertCell(int quest)
    {
        QAbstractItemModel *model = window.navigatorTree()->model();
        const QModelIndex cell = model->index(1, 1, model->index(quest, 0, model->index(0, 0)));
        window.navigatorTree()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    }
};

// X11 key codes of the scoring keys.
constexpr quint32 kCodeOf[] = {19, 10, 11, 12};  // digits 0-3
constexpr quint32 kSpaceCode = 65;
constexpr quint32 kLeftOfOneCode = 49;

// Scoring keys handed to the window's filter, with their native codes or without.
struct Keys {
    InspectionAnalysisBallFancy &window;
    bool native = true;
    int tones = 0;

    explicit Keys(InspectionAnalysisBallFancy &w) : window(w)
    {
        window.setWarningTone([this] { ++tones; });
    }

    // Hands the key to the window's filter as it comes to the widget; true when consumed.
    bool press(QWidget *target, int key, quint32 code, quint32 keysym, Qt::KeyboardModifiers modifiers = {},
               const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, native ? code : 0, native ? keysym : 0, 0, text);
        return window.eventFilter(target, &event);
    }
    bool digit(QWidget *target, int value, Qt::KeyboardModifiers modifiers = {})
    {
        return press(target, Qt::Key_0 + value, kCodeOf[value], quint32(0x30 + value), modifiers);
    }
    bool space(QWidget *target) { return press(target, Qt::Key_Space, kSpaceCode, 0x20); }
    bool weightKey(QWidget *target) { return press(target, Qt::Key_QuoteLeft, kLeftOfOneCode, 0x60); }
};

inline void movePointer(QWidget *viewport, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

inline int rowOfQuest(const QListView *list, int quest)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        QuestKey key;
        key.fromJson(list->model()->index(row, 0).data(QuestKey::Role).toJsonObject());
        if (key.iQuest == quest)
            return row;
    }
    return -1;
}

// The pointer over the image of the question, at a fraction of its height.
inline void pointAt(_QListView *list, int quest, double fraction)
{
    const QModelIndex image = list->model()->index(rowOfQuest(list, quest), 0);
    list->scrollTo(image);
    const QRect area = list->imageRect(image);
    movePointer(list->viewport(), QPoint(area.center().x(), area.top() + int(area.height() * fraction)));
}

}  // namespace PointsWindowFixtures
