/*
 * Runs a tick-driven loop on its own thread. In record mode it reads frames from a sensor unit and
 * an optional camera recorder into the test's sample arrays; in playback mode it moves a position
 * through stored samples and keeps a video player in step with it. onExecute waits for the camera,
 * binds and sets up the unit, then for each tick calls takeTick, then recordTick or playbackTick,
 * then wakeRenderer, which lets waitForData callers go on. storeMutex guards sample writes and
 * position changes, frameMutex guards the latest published video frame, and markLock guards reads
 * of the marks. requestStop ends the loop, and endLoop trims the arrays to the position reached,
 * stops the media and posts LoopEnded.
 */
#include "recording/SensorReader.h"

#include "data/ChannelBindings.h"
#include "data/DefChannel.h"
#include "data/InspectionMedia.h"
#include "data/LeftoverSweep.h"
#include "data/SharedHelpers.h"
#include "recording/RecordingEvents.h"
#include "recording/TickSource.h"
#include "recording/_Timer.h"
#include "recording/media/Player.h"
#include "recording/media/VideoPlayer.h"
#include "recording/media/RecorderFactory.h"
#include "recording/media/VideoRecorder.h"

#include <climits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace {

// waitForCamera sleeps this long between polls, so together with CameraWaitMs it bounds the number
// of polls.
constexpr int kCameraPollMs = 100;
// Playback: how near the video clock a position's time must be, the share of
// the gap closed per tick, and the step between two positions' times that
// makes the player seek.
constexpr int kClockMatchMs = 49;
// Example: with a matching time 10 positions ahead, the position moves on by 2, and advance then
// adds one more.
constexpr int kCatchUpDivisor = 5;
constexpr int kLargestStepMs = 200;

// Guards every TimeMM access, because TimeMM can be shorter than capacity or empty.
bool holdsIndex(const QVector<qint32> &values, int index)
{
    return index >= 0 && index < values.size();
}

}  // namespace

// Each collaborator that is left empty falls back to a default: an own timer, the program's plugin
// folder, an own mark lock, a factory recorder or a plain Player.
SensorReader::SensorReader(Inspection *inspection, Inspection::_Test *test, bool recordMode, int startPosition,
                           const ReaderCollaborators &collaborators)
    : test(test)
    , mediaFolder(InspectionMedia::mediaFolder(*inspection))
    , recordMode(recordMode)
    , micLevels(MicLevelCount, 0.0)
    , ticks(collaborators.ticks)
    , pluginFolder(collaborators.pluginFolder.isEmpty() ? SensorPlugin::programFolder() : collaborators.pluginFolder)
    , loopEndReceiver(collaborators.loopEndReceiver)
    , markLock(collaborators.markLock ? collaborators.markLock : &ownMarkLock)
{
    // ownTimer keeps the fallback tick source alive; the destructor resets it before anything else
    // that ticks depends on.
    if (!ticks) {
        ownTimer = std::make_unique<_Timer>();
        ticks = ownTimer.get();
    }
    settings.load();

    if (recordMode) {
        capacity = RecordCapacity;
        videoWanted = settings.bEnableVideoForRecord;
        if (!videoWanted)
            return;
        // Without a camera on the system there is nothing to wait for: the loop tells so at once.
        if (collaborators.makeRecorder)
            recorder = collaborators.makeRecorder(settings.iQualityVideo);
        else if (RecorderFactory::cameraListed())
            recorder = RecorderFactory::make(settings.iQualityVideo);
        if (!recorder)
            return;
        // This records that the folder did not exist yet, so the destructor tries to remove it;
        // QDir::rmdir only removes an empty folder, so a folder holding a written video stays.
        madeMediaFolder = !QFileInfo(mediaFolder).isDir();
        LeftoverSweep::in(mediaFolder);
        ownVideo = InspectionMedia::tempVideoPath(*inspection);
        // The buffer has a fixed size; takeRecorderFrame drops any frame that reports more bytes
        // than FrameBufferBytes.
        recorderBuffer = QByteArray(FrameBufferBytes, '\0');
        recorder->start(ownVideo->path(), settings.sVideoDeviceName, settings.sAudioDeviceName);
        return;
    }

    // Playback length is the GSR sample count. Example: with capacity 500 a startPosition of 900
    // becomes 499; with capacity 0 it becomes 0.
    capacity = test->samples(ChannelCode::GSR)->size();
    position = std::clamp(startPosition, 0, std::max(0, capacity - 1));
    const QString video = InspectionMedia::testVideoName(*inspection, *test);
    // A test without a video plays untold; whatever else is there is checked by the player.
    const QFileInfo entry(video);
    // Without a TimeMM entry for the start position there is no player, and playbackTick then only
    // advances the position.
    if (!holdsIndex(test->TimeMM, position) || (!entry.exists() && !entry.isSymLink()))
        return;
    player = collaborators.makePlayer ? collaborators.makePlayer() : std::make_unique<Player>();
    playerBuffer = QByteArray(FrameBufferBytes, '\0');
    player->open(video, test->TimeMM[position], collaborators.videoUnplayable);
}

SensorReader::~SensorReader()
{
    // Set first, so that any loop check or waitForData that still runs sees the stop.
    stopRequested = true;
    // The timer's thread ends at its next tick; the player goes on the GUI thread it was made on.
    ownTimer.reset();
    player.reset();
    recorder.reset();
    // A folder made for a video the camera never gave goes too.
    if (madeMediaFolder)
        QDir().rmdir(mediaFolder);
}

// Waits until wakeRenderer has counted a tick this caller has not seen. ticksSeen then jumps to
// ticksDone, so several ticks done while the caller was busy give a single wake. Returns false
// once a stop is requested.
bool SensorReader::waitForData()
{
    QMutexLocker lock(&dataMutex);
    while (ticksDone == ticksSeen && !stopRequested)
        dataReady.wait(&dataMutex);
    ticksSeen = ticksDone;
    return !stopRequested;
}

// Copies the latest published frame under frameMutex. If no frame has been published, out keeps
// its old contents and the result reflects those. The serial lets the caller tell a new frame from
// one it already has.
bool SensorReader::takeVideoFrame(QByteArray &out, QSize *size, quint64 *serial)
{
    QMutexLocker lock(&frameMutex);
    if (!videoFrame.isEmpty()) {
        out = videoFrame;
        if (size)
            *size = videoFrameSize;
        if (serial)
            *serial = videoFrameSerial;
    }
    return !out.isEmpty();
}

// micLevels is a ring of MicLevelCount entries that storeFrame fills at position modulo
// MicLevelCount.
double SensorReader::sumValues() const
{
    double sum = 0.0;
    for (double level : micLevels)
        sum += level;
    return sum;
}

void SensorReader::requestStop()
{
    {
        // The flag is set under dataMutex, so a waitForData caller cannot miss the wake between
        // its check and its wait; interrupt then ends a pending waitForTick.
        QMutexLocker lock(&dataMutex);
        stopRequested = true;
        dataReady.wakeAll();
    }
    ticks->interrupt();
}

bool SensorReader::requestPause(bool on)
{
    // Pausing is refused during recording while a presentation is under way; unpausing is always
    // allowed. While paused, advance holds the position, so recording overwrites the same index.
    if (on && recordMode && presentationUnderWay())
        return false;
    paused = on;
    return true;
}

bool SensorReader::presentationUnderWay() const
{
    QMutexLocker lock(markLock);
    // labelBefore(-1) gives the latest mark, or null when there is none.
    const InspectionLabel *latest = test->labelBefore(-1);
    // A mark counts from the position it was made at, not from the next one.
    return latest && !test->isPresentationDone(std::max<int>(position, latest->TickQStart + 1));
}

void SensorReader::clearPolygramStart()
{
    // Marks are only made on the GUI thread, which also calls this.
    if (!test->labels.isEmpty() || !test->labelsNULL.isEmpty())
        return;
    QMutexLocker lock(&storeMutex);
    const int preRoll = settings.iTimeBeforeForRecord * TicksPerSecond;
    const int now = position;
    // A negative pre-roll, or one longer than the recording so far, leaves everything as it is.
    if (preRoll < 0 || preRoll > now)
        return;
    const int start = now - preRoll;
    const auto cut = [start, preRoll](auto &values) {
        // Channels whose arrays were never made are skipped.
        if (values.isEmpty())
            return;
        const int kept = std::min(preRoll + 1, std::max(0, int(values.size()) - start));
        std::copy(values.begin() + start, values.begin() + start + kept, values.begin());
        std::fill(values.begin() + kept, values.begin() + std::min(int(values.size()), kept + start), 0);
    };
    for (int code = 0; code < ChannelCode::Count; ++code)
        cut(*test->samples(code));
    cut(test->TimeMM);
    position = preRoll;
    // The beat indices move with the data, so the next tachogram interval stays correct.
    lastBeat -= start;
    currentBeat -= start;
}

void SensorReader::seek(int newPosition)
{
    // Recording position is driven only by ticks.
    if (recordMode)
        return;
    const int target = clampedPosition(newPosition);
    {
        QMutexLocker lock(&storeMutex);
        position = target;
    }
    // The player follows only when the target has a stored time.
    if (player && holdsIndex(test->TimeMM, target))
        player->seek(test->TimeMM[target]);
}

bool SensorReader::holdsPosition(const QVector<qint16> *samples) const
{
    // True when the array reaches the position; shorter arrays, including empty ones, give false,
    // and the callers skip them.
    return position < samples->size();
}

qint16 SensorReader::breathingDifference() const
{
    const QVector<qint16> *upper = test->samples(ChannelCode::RG_HI);
    const QVector<qint16> *lower = test->samples(ChannelCode::RG_LO);
    if (!holdsPosition(upper) || !holdsPosition(lower))
        return 0;
    // The difference is narrowed to qint16, so it wraps if the two channels are far apart.
    return qint16(upper->at(position) - lower->at(position));
}

qint16 SensorReader::tachogramValue()
{
    const QVector<qint16> *pulse = test->samples(ChannelCode::PG);
    if (!holdsPosition(pulse))
        return 0;
    // pulseHistory shifts left by one and takes the newest filtered sample. A peak is an element 2
    // above both the oldest and the newest entries.
    std::rotate(pulseHistory.begin(), pulseHistory.begin() + 1, pulseHistory.end());
    pulseHistory.back() = lowPassFilterA(pulseFilterA, pulse->at(position));
    const bool peak = pulseHistory[2] > pulseHistory.front() && pulseHistory[2] > pulseHistory.back();
    // Peaks within 5 ticks of the current beat are ignored. A new beat is placed 3 ticks back,
    // where the peak sample sits.
    if (peak && position - currentBeat > 5) {
        lastBeat = currentBeat;
        currentBeat = position - 3;
    }
    // No interval has been found yet after a reset, so no rate is given.
    const int beatTicks = currentBeat - lastBeat;
    if (beatTicks == 0)
        return 0;
    // Beats a second times 1000: a pulse of 60 a minute gives 1000.
    const int rate = int(lowPassFilterB(pulseFilterB, 20000.0 / beatTicks));
    // A 12-bit unit keeps only the low 12 bits: for example, 5000 becomes 904.
    return qint16(sixteenBit ? rate : rate & 0x0FFF);
}

void SensorReader::resetTachogram(bool reset)
{
    if (!reset)
        return;
    lastBeat = 0;
    currentBeat = 0;
    pulseHistory.fill(0.0);
}

// Called only before the loop starts, so endLoop does not run for these failures; finished must
// still be emitted and the unit released here.
void SensorReader::fail(const QString &text)
{
    emit error(text);
    emit finished();
    unit.release();
    ticks->interrupt();
}

void SensorReader::onExecute()
{
    // A stop during the camera wait ends quietly; only a camera that truly failed reports an
    // error.
    if (videoWanted && !waitForCamera()) {
        stopRecorder();
        if (stopRequested) {
            emit finished();
            ticks->interrupt();
        } else {
            fail(tr("Error open web camera"));
        }
        return;
    }
    initFilterState(pulseFilterA);
    initFilterState(pulseFilterB);
    resetTachogram(true);
    // Binding is tried in both modes, but only recording needs the unit.
    const bool bound = unit.bind(pluginFolder, settings.sNameDriverDll);
    if (recordMode) {
        if (!bound)
            return fail(SensorPlugin::loadFailure(settings.sNameDriverDll));
        if (!setUpUnit())
            return fail(tr("Error open device"));
    }
    // idsensor comes from setUpUnit when recording and from the stored test in playback.
    sixteenBit = isSixteenBitUnit(test->idsensor);
    // Busy cores must not delay a tick: the loop runs just below its timer.
    _Timer::makeCurrentThreadTimeCritical(1);

    // Recording ends at the last slot or on a stop; playback ends only on a stop.
    while ((position < capacity - 1 || !recordMode) && !stopRequested) {
        const quint64 newest = ticks->waitForTick(ticksTaken);
        if (stopRequested)
            break;
        // In record mode, ticks lost beyond the one-second window are filled with the last frame
        // before the current tick is read. Playback does not use them.
        const quint64 letGo = takeTick(newest);
        if (recordMode) {
            repeatLastFrame(letGo);
            recordTick();
        }
        else
            playbackTick();
        wakeRenderer();
    }
    endLoop();
}

// ticksTaken is the number of the last tick handled. Example, if TicksPerSecond were 20: newest
// 100 gives oldest 81, and with ticksTaken at 50 the result is 30 lost ticks and ticksTaken
// becomes 81. Otherwise it moves by one.
quint64 SensorReader::takeTick(quint64 newest)
{
    // Ticks before the first one, during the set-up, are no loss.
    if (ticksTaken == 0) {
        ticksTaken = newest;
        return 0;
    }
    // Ticks that came while the reader was busy run one by one at once, so that
    // the positions keep pace with the clock; beyond a second behind, the oldest are let go.
    const quint64 oldest = newest > quint64(TicksPerSecond) ? newest - TicksPerSecond + 1 : 1;
    if (ticksTaken + 1 < oldest) {
        const quint64 letGo = oldest - ticksTaken - 1;
        missed += letGo;
        ticksTaken = oldest;
        return letGo;
    }
    ++ticksTaken;
    return 0;
}

void SensorReader::repeatLastFrame(quint64 ticks)
{
    // Each repeat stores lastFrame with an empty VideoSample, so neither the mic level nor the
    // time is overwritten. Repeats stop at the last slot.
    for (quint64 i = 0; i < ticks && position < capacity - 1; ++i) {
        {
            // The video's clock stands still there too: a played recording does not seek back.
            QMutexLocker lock(&storeMutex);
            const int at = position;
            if (at > 0 && holdsIndex(test->TimeMM, at))
                test->TimeMM[at] = test->TimeMM[at - 1];
        }
        storeFrame(lastFrame, VideoSample());
    }
}

bool SensorReader::waitForCamera()
{
    if (!recorder)
        return false;
    int width = 0;
    int height = 0;
    double seconds = 0.0;
    double level = 0.0;
    // Polls with no buffer until the camera reports a width or CameraWaitMs has passed. A stop
    // during the wait makes the result false.
    for (int waited = 0; !stopRequested; waited += kCameraPollMs) {
        recorder->takeFrame(&width, &height, nullptr, 0, &seconds, &level);
        if (width > 0 || waited >= CameraWaitMs)
            break;
        QThread::msleep(kCameraPollMs);
    }
    return width > 0 && !stopRequested;
}

bool SensorReader::setUpUnit()
{
    if (!unit.open())
        return false;
    test->idsensor = unit.typeId();
    // TimeMM is sized to capacity and zeroed; slots without a camera frame keep 0 or a repeated
    // time.
    test->TimeMM.fill(0, capacity);
    test->labels.reserve(1000);
    test->labelsNULL.reserve(1000);
    test->ia.nIALength = settings.iIA;
    test->ia.nIABegin = 0;
    test->ia.nIAEnd = settings.iIA;
    bindChannelSettings(*test, true);
    unit.makeArrays(*test, capacity);
    unit.configureChannels(*test, stopRequested);
    // The registration is needed before the QList<QString> signal can cross threads through a
    // queued connection.
    qRegisterMetaType<QList<QString>>("QList<QString>");
    emit loadAdvChannelsUI(unit.extraChannelNames());
    return true;
}

void SensorReader::recordTick()
{
    unit.sendPendingChanges(*test);
    SensorFrame frame{};
    const bool ok = unit.readFrame(frame);
    // A failed read within the first IgnoredFailedReads positions is still stored as read, and
    // lastFrame is kept.
    if (!ok && position > IgnoredFailedReads) {
        // The tick keeps its place on the time axis while the unit is reopened.
        ++missed;
        repeatLastFrame(1);
        readError = 1;
        unit.reopen(*test, stopRequested);
        return;
    }
    if (ok)
        lastFrame = frame;
    readError = 0;
    // The camera frame is taken before the stop check and the storage, so its time and level land
    // at this tick's position.
    const VideoSample video = takeRecorderFrame();
    checkAutomaticStop();
    storeFrame(frame, video);
}

SensorReader::VideoSample SensorReader::takeRecorderFrame()
{
    VideoSample sample;
    if (!recorder)
        return sample;
    int width = 0;
    int height = 0;
    // Writing detaches the buffer from a frame the live view still holds.
    const int bytes = recorder->takeFrame(&width, &height, recorderBuffer.data(), recorderBuffer.size(),
                                          &sample.seconds, &sample.level);
    // A frame counts only with positive dimensions and a size that fits the buffer.
    sample.taken = width > 0 && height > 0 && bytes <= recorderBuffer.size();
    if (sample.taken)
        publishFrame(recorderBuffer, width, height);
    return sample;
}

void SensorReader::publishFrame(const QByteArray &buffer, int width, int height)
{
    QMutexLocker lock(&frameMutex);
    videoFrame = buffer;
    videoFrameSize = QSize(width, height);
    // The serial goes up with every publish; takeVideoFrame hands it out for change detection.
    ++videoFrameSerial;
}

void SensorReader::checkAutomaticStop()
{
    QMutexLocker lock(markLock);
    const int marks = test->labels.size() + test->labelsNULL.size();
    const int questions = test->themis.size() + test->themisNULL.size();
    const InspectionLabel *last = test->labelBefore(-1);
    // The automatic stop is armed only when the mark count equals lastGroup() times the question
    // count, so every question of every group is marked.
    if (!last || test->lastGroup() * questions != marks) {
        countdown = -1;
        return;
    }
    const int elapsed = position - (last->TickQEnd + test->ia.lengthTicks());
    if (elapsed <= 0) {
        countdown = -1;
        return;
    }
    // Whole seconds left. Example with TicksPerSecond 20 and iTimeAfterForRecod 10: elapsed 150
    // gives (200-150)/20 = 2. Division truncates toward zero, so remaining first drops below 0 at
    // elapsed 220.
    const int remaining = (TicksPerSecond * settings.iTimeAfterForRecod - elapsed) / TicksPerSecond;
    if (remaining < 0) {
        countdown = 0;
        // markLock is released before requestStop, which takes dataMutex and interrupts the tick
        // source.
        lock.unlock();
        requestStop();
        return;
    }
    countdown = remaining;
}

void SensorReader::storeFrame(const SensorFrame &frame, const VideoSample &video)
{
    QMutexLocker lock(&storeMutex);
    const int at = position;
    for (int code = 0; code < ChannelCode::Count; ++code) {
        QVector<qint16> *samples = test->samples(code);
        // Only channels with a driver code take raw values; the derived channels below are then
        // computed from the values just written at the same index.
        if (test->channel(code).KodDrv >= 0 && holdsPosition(samples))
            (*samples)[at] = frame[code];
    }
    const auto storeDerived = [this, at](int code, qint16 value) {
        QVector<qint16> *samples = test->samples(code);
        if (holdsPosition(samples))
            (*samples)[at] = value;
    };
    storeDerived(ChannelCode::RG_DIFF, breathingDifference());
    storeDerived(ChannelCode::TGM, tachogramValue());
    // Without a camera frame, TimeMM and MIC2 keep what they held at this index.
    if (video.taken) {
        micLevels[at % MicLevelCount] = video.level;
        if (holdsIndex(test->TimeMM, at))
            test->TimeMM[at] = int(video.seconds * 1000.0);
        storeDerived(ChannelCode::MIC2, micValue(video.level));
    }
    advance();
}

qint16 SensorReader::micValue(double level) const
{
    const Inspection::_Channel &channel = test->channel(ChannelCode::MIC2);
    const double gain = channel.ADT;
    // Example: level 0.5, ADT 10 and ShiftADT 0 give 50. The result is clamped to ±2047 for 12-bit
    // units.
    const double value = level * gain * gain + channel.ShiftADT;
    const double limit = sixteenBit ? 32767.0 : 2047.0;
    return qint16(std::clamp(value, sixteenBit ? -32768.0 : -2047.0, limit));
}

void SensorReader::advance()
{
    // A paused reader and the last slot both hold the position.
    if (!paused && position < capacity - 1)
        ++position;
}

void SensorReader::playbackTick()
{
    // Without a player, the position moves one step per tick.
    if (!player) {
        QMutexLocker lock(&storeMutex);
        advance();
        return;
    }
    if (paused)
        return;
    int width = 0;
    int height = 0;
    double seconds = 0.0;
    const int bytes = player->takeFrame(&width, &height, playerBuffer.data(), playerBuffer.size(), &seconds);
    // videoClockMs is the player's reported time, even when no frame fits the buffer.
    videoClockMs = int(seconds * 1000.0);
    if (width > 0 && height > 0 && bytes <= playerBuffer.size())
        publishFrame(playerBuffer, width, height);
    followVideoClock();
}

void SensorReader::followVideoClock()
{
    QMutexLocker lock(&storeMutex);
    const QVector<qint32> &times = test->TimeMM;
    const int at = position;
    // Without a time of its own the position cannot steer the video.
    if (!holdsIndex(times, at)) {
        advance();
        return;
    }
    const int step = at > 0 ? times[at] - times[at - 1] : 0;
    // A backward or oversized step between stored times, past the first IgnoredFailedReads
    // positions, makes the player seek to the data instead of the data following the player.
    if (at > IgnoredFailedReads && (step < 0 || step > kLargestStepMs)) {
        player->seek(times[at]);
    } else if (videoClockMs > 0) {
        const int end = std::min(capacity, int(times.size()));
        for (int i = 0; i < end; ++i) {
            if (std::abs(videoClockMs - times[i]) <= kClockMatchMs) {
                // The position closes a fifth of the gap to the first index within kClockMatchMs.
                // Example: at 100 with a match at 150 it goes to 110 and advance makes it 111; a
                // match at 90 gives 98.
                position = i < at ? at - (at - i) / kCatchUpDivisor : at + (i - at) / kCatchUpDivisor;
                break;
            }
        }
    }
    advance();
}

void SensorReader::wakeRenderer()
{
    QMutexLocker lock(&dataMutex);
    // Counts finished ticks; waitForData compares this count against ticksSeen.
    ++ticksDone;
    dataReady.wakeAll();
}

void SensorReader::stopRecorder()
{
    if (!recorder)
        return;
    recorder->stop();
    // A camera that never gave a frame leaves no file, wherever it lies now.
    if (!recorder->wroteFile())
        ownVideo->remove();
}

void SensorReader::endLoop()
{
    // endLoop runs only after the loop, so the arrays are complete by then.
    loopEnded = true;
    stopRecorder();
    if (player)
        player->stop();
    if (recordMode) {
        storeChannelSettings(*test);
        // Both counts are capped at INT_MAX to fit the test's int fields.
        test->missedFrames = int(std::min<quint64>(missed, INT_MAX));
        test->lineErrors = int(std::min<quint64>(unit.lineErrors(), INT_MAX));
        unit.close();
        QMutexLocker lock(&storeMutex);
        // Arrays are cut to the positions actually filled; empty ones stay empty.
        const int length = position;
        for (int code = 0; code < ChannelCode::Count; ++code) {
            QVector<qint16> *samples = test->samples(code);
            if (!samples->isEmpty())
                samples->resize(length);
        }
        if (!test->TimeMM.isEmpty())
            test->TimeMM.resize(length);
    }
    // The end is posted as an event, so the receiver handles it on its own thread.
    if (loopEndReceiver)
        QCoreApplication::postEvent(loopEndReceiver, new QEvent(RecordingEvents::LoopEnded));
    unit.release();
    ticks->interrupt();
}
