/*
 * A dock that shows the current subject's photos tiled or, during a pre-test recording, the live
 * camera frame with the elapsed time. Its context menu starts and stops a video recording and,
 * within it, speech audio files. onStartRecord creates the recorder and a temporary video, the
 * timer pulls frames every UpdateMs, and finishRecording stops the recorder and hands the video to
 * placeVideo. The recording is tied to m_recordingPath, which followRename keeps current; changing
 * to another subject stops it. All times come from m_clock, which setClock replaces.
 */
#include "PreTestCanversationDockWindow.h"

#include "PersonePropertyDlg.h"
#include "PreTestConversationDlg.h"
#include "PhotoTiling.h"
#include "data/ActivePopupMenu.h"
#include "data/GenericSettings.h"
#include "data/Inspection.h"
#include "data/InspectionMedia.h"
#include "data/TemporaryVideo.h"
#include "data/WarningTone.h"
#include "recording/media/RecorderFactory.h"
#include "recording/media/VideoRecorder.h"
#include "resources/VugResources.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <cerrno>

namespace {
// A frame is pulled every 100 ms, about ten per second.
constexpr int UpdateMs = 100;
const char kBackground[] = "Camera-background.png";
}  // namespace

PreTestCanversationDockWindow::PreTestCanversationDockWindow(QWidget *parent)
    : QDockWidget(tr("Предтестовая беседа"), parent)
    , m_picture(new QLabel)
    , m_timer(new QTimer(this))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("PreTestCanversationDockWindow"));
    setStyleSheet(QStringLiteral("QDockWidget { font: bold }"));
    // The dock can only be moved, not closed or floated.
    setFeatures(QDockWidget::DockWidgetMovable);
    auto *inner = new QMainWindow(this);
    inner->setWindowFlags(Qt::Widget);
    // The label does not scale its pixmaps; they are sized to it by the tiling or the frame
    // scaling.
    m_picture->setScaledContents(false);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(10, 10);
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_picture, &QWidget::customContextMenuRequested, this, &PreTestCanversationDockWindow::onContextMenu);
    inner->setCentralWidget(m_picture);
    setWidget(inner);
    connect(m_timer, &QTimer::timeout, this, &PreTestCanversationDockWindow::onUpdateImage);
    showBackground();
}

// A recording still running is kept as a stop keeps it; the windows are going,
// so nothing is shown.
PreTestCanversationDockWindow::~PreTestCanversationDockWindow() { finishRecording(); }

void PreTestCanversationDockWindow::setClock(Clock clock) { m_clock = std::move(clock); }

bool PreTestCanversationDockWindow::isRecordingSpeech() const { return m_recorder && m_recorder->isRecording(); }

void PreTestCanversationDockWindow::onChangedPersone(QString path, Inspection *inspection)
{
    Q_UNUSED(path);
    const QString newPath = inspection ? inspection->path : QString();
    // The same pointer and path keep any recording running; only the photos are reloaded.
    if (inspection == m_inspection && newPath == m_path) {
        // The same subject announced again, as after its questionnaire: its photos may be new.
        loadPhotos();
        showPhoto();
        return;
    }
    // The recording belongs to the subject it was started for.
    stopRecord();
    m_inspection = inspection;
    m_path = newPath;
    loadPhotos();
    showPhoto();
}

void PreTestCanversationDockWindow::loadPhotos()
{
    m_photos.clear();
    if (!m_inspection)
        return;
    // Never shown larger than the screen: decoded no larger either.
    for (const QImage &photo : m_inspection->loadPhotos(screen()->size())) {
        if (!photo.isNull())
            m_photos << photo;
    }
}

void PreTestCanversationDockWindow::showBackground() { m_picture->setPixmap(VugImages::pixmap(QLatin1String(kBackground))); }

void PreTestCanversationDockWindow::showPhoto()
{
    // The background goes first, so it stays when there is no subject, when recording, or when
    // tiling gives a null image.
    showBackground();
    if (!m_inspection || isRecording())
        return;
    // Tiles to the label's current size; resizeEvent repeats this.
    const QImage canvas = PhotoTiling::tiled(m_photos, m_picture->size());
    if (!canvas.isNull())
        m_picture->setPixmap(QPixmap::fromImage(canvas));
}

void PreTestCanversationDockWindow::resizeEvent(QResizeEvent *event)
{
    QDockWidget::resizeEvent(event);
    showPhoto();
}

QMenu *PreTestCanversationDockWindow::createContextMenu()
{
    auto *menu = new QMenu(this);
    // Without a subject, every item is disabled.
    const bool subject = m_inspection != nullptr;
    const QIcon record(VugImages::path(QStringLiteral("Media-Controls-Record-icon.png")));
    const QIcon stop = style()->standardIcon(QStyle::SP_MediaStop);
    auto add = [menu](const QIcon &icon, const QString &text, bool enabled) {
        QAction *action = menu->addAction(icon, text);
        action->setEnabled(enabled);
        return action;
    };
    connect(add(record, tr("Начать запись"), subject && !isRecording()), &QAction::triggered, this,
            &PreTestCanversationDockWindow::onStartRecord);
    connect(add(stop, tr("Завершить запись"), subject && isRecording()), &QAction::triggered, this,
            &PreTestCanversationDockWindow::onStopRecord);
    menu->addSeparator();
    // Speech can start only inside a running video recording that has no speech file open.
    connect(add(record, tr("Начать запись разговора\t F12"), subject && isRecording() && !isRecordingSpeech()),
            &QAction::triggered, this, &PreTestCanversationDockWindow::onStartRecordSpeech);
    connect(add(stop, tr("Завершить запись разговора\t Ctrl+F12"), subject && isRecordingSpeech()),
            &QAction::triggered, this, &PreTestCanversationDockWindow::onStopRecordSpeech);
    menu->addSeparator();
    connect(add(QIcon(), tr("Управление предтестовой беседой..."), subject && !isRecording()), &QAction::triggered,
            this, &PreTestCanversationDockWindow::onMMPlayer);
    menu->addSeparator();
    connect(add(QIcon(), tr("Комментарий к предтестовой беседе..."), subject), &QAction::triggered, this,
            &PreTestCanversationDockWindow::onComments);
    return menu;
}

void PreTestCanversationDockWindow::onContextMenu(const QPoint &pos)
{
    auto *sender = qobject_cast<QWidget *>(QObject::sender());
    // sender is null when the slot is called directly, so m_picture's coordinates are used
    // instead.
    const QPoint global = (sender ? sender : m_picture)->mapToGlobal(pos);
    QMenu *menu = createContextMenu();
    {
        ActivePopupMenu open(menu);
        menu->exec(global);
    }
    // The menu is made afresh for each request, so it is deleted after exec returns.
    delete menu;
}

std::unique_ptr<Inspection> PreTestCanversationDockWindow::recordingSubject() const
{
    // Built from the recorded path, not m_inspection, so it still names the recorded subject after
    // a switch or a rename.
    return std::make_unique<Inspection>(m_recordingPath);
}

void PreTestCanversationDockWindow::onStartRecord()
{
    if (!m_inspection || isRecording())
        return;
    GenericSettings settings;
    settings.load();
    // The start time names the video later, and m_videoStartMs is the zero of the clock drawn on
    // frames.
    m_recordStart = m_clock();
    m_recordingPath = m_inspection->path;
    m_videoStartMs = m_recordStart.toMSecsSinceEpoch();
    m_recorder = RecorderFactory::make(settings.iQualityVideo);
    // With no recorder for this quality, nothing starts and the timer stays off.
    if (!m_recorder)
        return;
    // The recorder writes to this temporary file until finishRecording moves it.
    m_video = InspectionMedia::tempPreTestVideoPath(*recordingSubject());
    m_recorder->start(m_video->path(), settings.sVideoDeviceName, settings.sAudioDeviceName);
    m_timer->start(UpdateMs);
}

void PreTestCanversationDockWindow::onStopRecord() { stopRecord(); }

void PreTestCanversationDockWindow::stopRecord()
{
    const QString failure = finishRecording();
    if (!failure.isEmpty())
        QMessageBox::warning(this, tr("Воркел"), failure);
}

QString PreTestCanversationDockWindow::finishRecording()
{
    // The timer stops first, so no frame is pulled from a recorder being stopped.
    m_timer->stop();
    if (!m_recorder)
        return QString();
    m_recorder->stop();
    // The failure and the written state are read before reset destroys the recorder.
    const QString failure = m_recorder->failure();
    const bool written = m_recorder->wroteFile();
    m_recorder.reset();
    // Moving the video out of the member ends its life when this method returns, whichever branch
    // is taken.
    const std::unique_ptr<TemporaryVideo> video = std::move(m_video);
    showPhoto();
    // When nothing was written, the temporary file is removed and only the failure is returned.
    if (!written) {
        video->remove();
        return failure;
    }
    const QString left = placeVideo(*video);
    // The two messages are joined by a newline only when both are non-empty, so "" and "x" give
    // "x".
    return failure.isEmpty() || left.isEmpty() ? failure + left : failure + QLatin1Char('\n') + left;
}

QString PreTestCanversationDockWindow::placeVideo(TemporaryVideo &video)
{
    const std::unique_ptr<Inspection> subject = recordingSubject();
    // An empty whereNow means the temporary file is no longer found.
    const QString lies = video.whereNow();
    const QString folder = QFileInfo(m_recordingPath).absolutePath();
    const bool folderGone = !QFileInfo(folder).isDir();
    // A folder deleted with its subjects took the video along.
    if (folderGone && lies.isEmpty())
        return QString();
    // One another program moved keeps the video where it lies now, named for
    // its subject: nothing is made where the folder was.
    const QString target = folderGone
                               ? InspectionMedia::newVideoFileName(QFileInfo(lies).absolutePath(), *subject, m_recordStart)
                               : InspectionMedia::newVideoFileName(*subject, m_recordStart);
    // An empty target means no free name was found, which is reported with the system text for
    // EEXIST.
    const QString why = target.isEmpty() ? qt_error_string(EEXIST) : video.moveTo(target);
    if (!why.isEmpty()) {
        return tr("Видеозапись беседы осталась в файле\n%1\n(%2)")
            .arg(QDir::toNativeSeparators(lies.isEmpty() ? video.path() : lies), why);
    }
    if (folderGone) {
        return tr("Папка обследуемого не найдена:\n%1\nВидеозапись беседы сохранена в файле\n%2")
            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(target));
    }
    // A subject deleted while recorded went to the Trash with its files: its
    // video follows it there rather than wait for the next subject of its name.
    if (!QFileInfo::exists(m_recordingPath))
        InspectionMedia::moveToTrash(target);
    return QString();
}

void PreTestCanversationDockWindow::followRename(const QString &oldPath, const QString &newPath)
{
    // Nothing is done unless a recording is running. An empty oldPath is ignored, since every path
    // would then count as lying below it.
    if (!isRecording() || oldPath.isEmpty())
        return;
    QString moved;
    // Handles the file itself or a renamed folder above it. For example, old "/d/A", recording
    // "/d/A/s.qmz" and new "/d/B" give "/d/B/s.qmz"; the '/' keeps "/d/AB/..." from matching.
    if (m_recordingPath == oldPath)
        moved = newPath;
    else if (m_recordingPath.startsWith(oldPath + QLatin1Char('/')))
        moved = newPath + m_recordingPath.mid(oldPath.size());
    else
        return;
    // The subject announced under its new path is the one being recorded.
    if (m_path == m_recordingPath)
        m_path = moved;
    m_recordingPath = moved;
}

void PreTestCanversationDockWindow::onUpdateImage()
{
    if (!m_recorder)
        return;
    // A recorder failure ends the recording at the next tick, and the failure is shown.
    if (!m_recorder->failure().isEmpty()) {
        stopRecord();
        return;
    }
    // While the dock is hidden no frame is pulled, but the recording goes on.
    if (!isVisible())
        return;
    QByteArray buffer(FrameBufferBytes, '\0');
    int width = 0;
    int height = 0;
    const int bytes = m_recorder->takeFrame(&width, &height, buffer.data(), buffer.size(), nullptr, nullptr);
    // A frame is skipped when it has no size, or when takeFrame reports more bytes than the buffer
    // holds.
    if (width < 1 || height < 1 || bytes > buffer.size())
        return;
    // Four bytes per pixel, so each row is width * 4 bytes. The image wraps the buffer, and
    // convertToFormat makes the copy that outlives it.
    const QImage frame(reinterpret_cast<const uchar *>(buffer.constData()), width, height, width * 4,
                       QImage::Format_ARGB32);
    // Scaled to fill the label, ignoring the aspect ratio.
    QPixmap pixmap = QPixmap::fromImage(frame.convertToFormat(QImage::Format_RGB32))
                         .scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    drawClock(pixmap);
    m_picture->setPixmap(pixmap);
}

void PreTestCanversationDockWindow::drawClock(QPixmap &pixmap) const
{
    const qint64 now = m_clock().toMSecsSinceEpoch();
    QPainter painter(&pixmap);
    painter.setFont(QFont(QStringLiteral("Times"), 12, QFont::Bold));
    // Elapsed milliseconds are shown as a time of day: 3723000 ms reads "01.02.03", and the
    // display wraps after 24 hours.
    painter.drawText(10, 20, QTime::fromMSecsSinceStartOfDay(int(now - m_videoStartMs)).toString("hh.mm.ss"));
    if (!isRecordingSpeech())
        return;
    painter.setFont(QFont(QStringLiteral("Times"), 10, QFont::Bold));
    painter.setPen(Qt::green);
    // Placed 50 pixels in from the dock's own width. 75 seconds of speech reads "01.15".
    painter.drawText(width() - 50, 20, QTime::fromMSecsSinceStartOfDay(int(now - m_speechStartMs)).toString("mm.ss"));
}

void PreTestCanversationDockWindow::onComments()
{
    if (!m_inspection)
        return;
    // Opens the subject at m_path on its pre-test tab. When accepted, the photos are reloaded,
    // since they may have changed.
    PersonePropertyDlg dialog(this, m_path, PersonePropertyDlg::PreTestTab);
    if (dialog.exec() != QDialog::Accepted)
        return;
    loadPhotos();
    showPhoto();
}

void PreTestCanversationDockWindow::onMMPlayer()
{
    // The player would delete files the running recording is still writing.
    if (!m_inspection || isRecording())
        return;
    PreTestConversationDlg dialog(m_inspection, this);
    dialog.exec();
}

void PreTestCanversationDockWindow::onStartRecordSpeech() { startRecordSpeech(); }

void PreTestCanversationDockWindow::onStopRecordSpeech() { stopRecordSpeech(); }

// A speech file that cannot start (its name is taken, it does not open) is
// signalled by the tone and leaves the dock without one.
void PreTestCanversationDockWindow::startRecordSpeech()
{
    // Needs a running recorder. The recorder's isRecording being true means a speech file is
    // already open, as isRecordingSpeech shows.
    if (!m_inspection || !m_recorder || m_recorder->isRecording())
        return;
    const QDateTime now = m_clock();
    const QString name = InspectionMedia::newAudioFileName(*recordingSubject(), now);
    // An empty name or a negative result from openAudioFile sounds the tone and leaves
    // m_speechStartMs unchanged.
    if (name.isEmpty() || m_recorder->openAudioFile(name) < 0) {
        playTone(this);
        return;
    }
    m_speechStartMs = now.toMSecsSinceEpoch();
}

void PreTestCanversationDockWindow::stopRecordSpeech()
{
    // Closes only the speech file; the video recording continues.
    if (m_inspection && isRecordingSpeech())
        m_recorder->closeOutput();
}
