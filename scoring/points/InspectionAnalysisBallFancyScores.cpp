// Changes of the points window's scores, weights and excluded presentations,
// each saved into the subject file at once.
#include "InspectionAnalysisBallFancy.h"
#include "BallFancyShared.h"

#include "MatrixBallDlg.h"
#include "QuestKey.h"
#include "data/LargeBlockHeap.h"
#include "data/SharedHelpers.h"
#include "data/TestCaption.h"

#include "data/ReadRefusal.h"
#include "data/RecordedTests.h"
#include "data/SaveRefusal.h"

#include <QAction>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QStandardItem>

using namespace BallFancy;

namespace {

// A question index counts only when it lies inside the test's themis list, so a negative index or
// one past the end gives false.
bool isQuestion(const Inspection::_Test &test, int quest)
{
    return quest >= 0 && quest < test.themis.size();
}

} // namespace

// The reference points into the test itself, so a change made through it changes that test
// directly. Any mode other than Scale101 or Scale3210123 falls to the 012 map, so some map is
// always returned.
BallValuationMap &InspectionAnalysisBallFancy::activeScale(Inspection::_Test &test) const
{
    switch (iModeValuation) {
    case Scale101:
        return test.valuationBall_101;
    case Scale3210123:
        return test.valuationBall_3210123;
    default:
        return test.valuationBall_012;
    }
}

// Null when testOfTreeIndex finds no test for m_menuIndex, and every caller returns or passes the
// null on, which changeScores refuses.
Inspection::_Test *InspectionAnalysisBallFancy::menuTest() const
{
    return testOfTreeIndex(m_menuIndex);
}

// Applies change to the test in memory and saves it at once. SaveRefusal::settle may ask the user
// and retry through the save lambda. When the save is finally dropped, the scoring fields are put
// back from the copy taken before the change. Returns false only for a null test, a missing
// examination or a dropped change, so callers can stop at the first refusal.
bool InspectionAnalysisBallFancy::changeScores(Inspection::_Test *test,
                                                const std::function<void(Inspection::_Test &)> &change,
                                                TreeRefresh refresh)
{
    if (!m_inspection || !test)
        return false;
    // The whole test is copied before change runs, because a dropped save needs the earlier
    // scales, weights and excluded presentations.
    const Inspection::_Test before = *test;
    const QUuid id = test->id;
    change(*test);
    // The question box runs events: the test is found again by its id.
    StoreResult last = m_inspection->saveBallValuation(test);
    // Each retry looks the test up again by id and keeps its result in last, which
    // showStoredScores reads to tell a file changed by another program.
    const auto save = [this, id, &last] { return last = saveScoresOf(id); };
    const SaveRefusal::Outcome outcome = SaveRefusal::settle(this, m_inspection->path, last, save, false,
                                                             scoresOf(id));
    const bool dropped = outcome == SaveRefusal::Outcome::Dropped;
    // Only a dropped save needs the test again, and the old pointer may not outlive the events the
    // question box ran, so it is found again by id.
    Inspection::_Test *stored = dropped ? m_inspection->testWithId(id) : nullptr;
    if (stored)
        showStoredScores(*stored, before, last);
    // The sums follow every score at once, not only the next Space.
    if (refresh == TreeRefresh::Now)
        updateTree();
    // The image lists are filled again so that overlays drawn for the dropped change go away.
    if (dropped)
        fillImageLists();
    return !dropped;
}

// When the test is gone, a Changed result with a message is returned, and settle handles it like
// any other refusal.
StoreResult InspectionAnalysisBallFancy::saveScoresOf(const QUuid &id)
{
    Inspection::_Test *test = m_inspection->testWithId(id);
    return test ? m_inspection->saveBallValuation(test) : StoreResult(StoreResult::Changed, tr("Тест удалён"));
}

// The name of what was refused, for settle's messages; empty once the id no longer belongs to any
// test.
QString InspectionAnalysisBallFancy::scoresOf(const QUuid &id) const
{
    const int index = m_inspection->indexOfTest(id);
    return index < 0 ? QString() : tr("оценки теста «%1»").arg(testCaption(*m_inspection, index));
}

// Only the three scales, the three channel weights and the excluded presentations go back to
// before; every other field keeps its current value. A Changed refusal then rereads the test, so
// the file's present scores replace the ones restored here.
void InspectionAnalysisBallFancy::showStoredScores(Inspection::_Test &test, const Inspection::_Test &before,
                                                   const StoreResult &refused)
{
    test.valuationBall_012 = before.valuationBall_012;
    test.valuationBall_101 = before.valuationBall_101;
    test.valuationBall_3210123 = before.valuationBall_3210123;
    std::copy(std::begin(before.valuationBall_ChannelK), std::end(before.valuationBall_ChannelK),
              std::begin(test.valuationBall_ChannelK));
    test.valuationBall_GroupsDisabled = before.valuationBall_GroupsDisabled;
    // Another program's scores are what the file holds now.
    if (refused == StoreResult::Changed)
        ReadRefusal::rereadTest(this, *m_inspection, test);
}

// The weight comes from the data of the sending action. Without such a sender it is -1, and like
// any value outside 0 to kMaxWeight it changes nothing.
void InspectionAnalysisBallFancy::setWeight(int group)
{
    auto *action = qobject_cast<QAction *>(sender());
    const float weight = action ? action->data().toFloat() : -1.0f;
    if (weight < 0.0f || weight > kMaxWeight)
        return;
    changeScores(menuTest(), [group, weight](Inspection::_Test &test) { test.valuationBall_ChannelK[group] = weight; });
}

// Groups 0, 1 and 2 index valuationBall_ChannelK in the same order the Ball key and paintWeight
// use.
void InspectionAnalysisBallFancy::onSetGSR()
{
    setWeight(0);
}

void InspectionAnalysisBallFancy::onSetPG()
{
    setWeight(1);
}

void InspectionAnalysisBallFancy::onSetRG()
{
    setWeight(2);
}

// The action's data is the presentation number. remove returns false when it was absent, so one
// action toggles the presentation out of the sums and back in.
void InspectionAnalysisBallFancy::onSetGroup()
{
    auto *action = qobject_cast<QAction *>(sender());
    Inspection::_Test *test = menuTest();
    if (!action || !test || !isPresentation(*test, action->data().toInt()))
        return;
    const int presentation = action->data().toInt();
    changeScores(test, [presentation](Inspection::_Test &t) {
        if (!t.valuationBall_GroupsDisabled.remove(presentation))
            t.valuationBall_GroupsDisabled.insert(presentation);
    });
}

// The id is kept across the modal question, because the test pointer found before it may not be
// valid afterwards.
void InspectionAnalysisBallFancy::onClearTest()
{
    const Inspection::_Test *asked = menuTest();
    if (!asked)
        return;
    const QUuid id = asked->id;
    const QString question = tr("Вы действительно хотите удалить данные для: '%0'?").arg(testCaption(*m_inspection, m_inspection->indexOfTest(id)));
    if (QMessageBox::question(this, tr("Воркел"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The examination may have been read anew while the question was open.
    Inspection::_Test *test = m_inspection ? m_inspection->testWithId(id) : nullptr;
    if (!test || !ReadRefusal::readRecording(this, *m_inspection, *test))
        return;
    // Only the active scale is emptied; weights and excluded presentations stay. The tree is not
    // refreshed inside changeScores; the title and the lists are updated afterwards.
    changeScores(test, [this](Inspection::_Test &t) { activeScale(t).clear(); }, TreeRefresh::ByCaller);
    updateTitle();
    fillImageLists();
}

// Clears all three scales of every recorded test; weights and excluded presentations stay.
void InspectionAnalysisBallFancy::onClearAll()
{
    if (!m_inspection)
        return;
    const QString question = tr("Вы действительно хотите удалить данные для всех тестов?");
    if (QMessageBox::question(this, tr("Воркел"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The first refusal ends the run: what follows would be refused the same way.
    forEachRecordedTest(*m_inspection, [this](Inspection::_Test &test) {
        // A failed read or a dropped save makes the lambda return false, which ends the run.
        return ReadRefusal::readRecording(this, *m_inspection, test)
               && changeScores(
                   &test,
                   [](Inspection::_Test &t) {
                       t.valuationBall_012.clear();
                       t.valuationBall_101.clear();
                       t.valuationBall_3210123.clear();
                   },
                   TreeRefresh::ByCaller);
    });
    updateTitle();
    fillImageLists();
}

// Starts from the stored entry, or a default one when none exists, and writes it back, so an entry
// is created when missing.
void InspectionAnalysisBallFancy::enableQuestion(Inspection::_Test &test, int quest, int presentation, bool enabled)
{
    BallValuationMap &scale = activeScale(test);
    Inspection::_BallValuation entry = scale.value(presentation).value(quest);
    entry.iGroup = presentation;
    entry.iQuest = quest;
    entry.bEnable = enabled;
    scale[presentation][quest] = entry;
}

// Afterwards the question has an entry in every presentation from 1 to presentationCount. Entries
// that did not exist are added as enabled, existing ones keep their state, and iGroup's entry is
// disabled.
void InspectionAnalysisBallFancy::notifyCloseQuestFomImage(QListView *sender, int iIndexTest, int iGroup, int iQuest)
{
    Q_UNUSED(sender);
    Inspection::_Test *test = m_inspection ? m_inspection->test(iIndexTest) : nullptr;
    if (!test || !isQuestion(*test, iQuest) || !isPresentation(*test, iGroup))
        return;
    changeScores(test, [this, iGroup, iQuest](Inspection::_Test &t) {
        for (int presentation = 1; presentation <= t.presentationCount(); ++presentation) {
            if (!activeScale(t).value(presentation).contains(iQuest))
                enableQuestion(t, iQuest, presentation, true);
        }
        enableQuestion(t, iQuest, iGroup, false);
    });
    fillImageLists();
}

// A check box sets the question's enabled state in every presentation from 1 to presentationCount.
// key is captured by reference, which holds because changeScores runs the change before it
// returns.
void InspectionAnalysisBallFancy::onItemChanged_CheckedUnchecked(QStandardItem *item)
{
    if (!m_inspection || !item || !item->isCheckable())
        return;
    const QuestKey key = questKeyOf(item->index());
    Inspection::_Test *test = m_inspection->test(key.iTest);
    if (!test || !isQuestion(*test, key.iQuest))
        return;
    const bool enabled = item->checkState() == Qt::Checked;
    changeScores(test, [this, &key, enabled](Inspection::_Test &t) {
        for (int presentation = 1; presentation <= t.presentationCount(); ++presentation)
            enableQuestion(t, key.iQuest, presentation, enabled);
    });
    fillImageLists();
}

// The reactions of the current cell's test as a grid.
void InspectionAnalysisBallFancy::onShowTableImages()
{
    Inspection::_Test *test = currentTest();
    if (!test)
        return;
    // returnFreed runs whether or not the read succeeded, so memory freed by a failed read is
    // returned too.
    const bool read = ReadRefusal::readRecording(this, *m_inspection, *test);
    LargeBlockHeap::returnFreed();
    if (!read)
        return;
    // A copy of its own: the subject may be read anew while the table is open.
    Inspection::_Test shown = *test;
    MatrixBallDlg dialog(&shown, this);
    // The whole screen also where no window manager maximises.
    dialog.setGeometry(screen()->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}
