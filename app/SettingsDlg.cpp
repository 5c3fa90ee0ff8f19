/*
 * A settings dialog with five tabbed pages that edit a copy of GenericSettings and a DefChannel
 * set. accept has every page write into a copy of the settings and commits it only when no field
 * is refused. Otherwise it keeps the dialog open and brings the first refused field into view.
 * reject restores the channel list copied from channelsUI() when the dialog was built. fitToScreen
 * caps the dialog at the room the font scale allows, and the pages scroll inside it.
 */
#include "app/SettingsDlg.h"

#include "recording/media/MediaDevices.h"
#include "app/SettingsChannelsPage.h"
#include "app/services/SettingsFields.h"
#include "app/SettingsGeneralPage.h"
#include "app/SettingsRecordPage.h"
#include "app/SettingsSensorPage.h"
#include "app/SettingsViewPage.h"
#include "data/DefChannel.h"
#include "data/WaitCursor.h"
#include "fancy/FontScale.h"
#include "sensors/interface/SensorPlugin.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Uses the system's media devices and the program's plug-in folder; the other constructor lets the
// caller pass its own.
SettingsDlg::SettingsDlg(QWidget *parent)
    : SettingsDlg(parent, MediaDevices::system(), SensorPlugin::programFolder())
{
}

// m_channelsAtOpen is copied in the initializer list, before any page is built, so reject can
// return to the list as it was.
SettingsDlg::SettingsDlg(QWidget *parent, const MediaDevices &devices, const QString &pluginFolder)
    : QDialog(parent), m_channelsAtOpen(channelsUI())
{
    // Building the measuring unit page loads every plug-in.
    const WaitCursor wait;
    setWindowTitle(tr("Настройки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Only now: setting the flags above adds the help button by itself.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Loaded before the pages are built, because each page is given m_settings.
    m_settings.load();
    // Owned here so it outlives the two pages that hold it by reference.
    m_channels = std::make_unique<DefChannel>();

    m_tabs = new QTabWidget(this);
    m_tabs->setTabPosition(QTabWidget::North);
    m_general = new SettingsGeneralPage(m_settings, m_tabs);
    m_view = new SettingsViewPage(m_settings, m_tabs);
    m_record = new SettingsRecordPage(m_settings, devices, m_tabs);
    m_sensor = new SettingsSensorPage(m_settings, *m_channels, pluginFolder, m_tabs);
    m_channelsPage = new SettingsChannelsPage(*m_channels, m_tabs);
    m_tabs->addTab(m_general, tr("Общие"));
    m_tabs->addTab(m_view, tr("Просмотр полиграмм"));
    m_tabs->addTab(m_record, tr("Запись полиграмм"));
    m_tabs->addTab(m_sensor, tr("Сенсорный блок"));
    m_tabs->addTab(m_channelsPage, tr("Каналы"));

    // A large font factor makes the pages taller than the screen: they scroll
    // inside the dialog and its buttons stay in reach.
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_tabs);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDlg::reject);
    // Runs last, because it reads the size hints of the finished layout.
    fitToScreen();
}

void SettingsDlg::fitToScreen()
{
    const QSize room = Fancy::FontScale::dialogRoom(parentWidget());
    // For example, a dialog hint of 700x600 and a scroll-area hint of 650x500 leave 50x100 for the
    // buttons and margins.
    const QSize around = sizeHint() - m_scroll->sizeHint();  // the buttons and the margins
    // The scroll bar's width is added so that a page that scrolls is not narrowed by the bar.
    const QSize pages = m_tabs->sizeHint() + QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0);
    // The scroll area asks for the whole page when it fits, else only what the room leaves. With a
    // room of 800x600, around 50x100 and pages 700x900, the minimum is 700x500 and the page
    // scrolls.
    m_scroll->setMinimumSize(pages.boundedTo(room - around));
    setMaximumSize(room);
}

SettingsDlg::~SettingsDlg() = default;

void SettingsDlg::accept()
{
    // Pages write into a copy, so a refused field leaves m_settings untouched.
    GenericSettings edited = m_settings;
    SettingsFields fields;
    m_view->apply(edited);
    m_record->apply(edited, fields);
    m_sensor->apply(edited);
    m_general->apply(edited, fields);
    // Returning without done keeps the dialog open for the correction.
    if (!fields.refused().isEmpty()) {
        showFirstRefused(fields.refused());
        return;
    }
    m_settings = edited;
    m_settings.save();
    // Saved now, so a crash before the program ends loses no channel change.
    ChannelUI::saveAll(channelsUI());
    done(QDialog::Accepted);
}

void SettingsDlg::showFirstRefused(const QList<QLineEdit *> &refused)
{
    // Tabs form the outer loop, so the field chosen is the first refused one on the earliest tab,
    // whatever the order of the list.
    for (int i = 0; i < m_tabs->count(); ++i) {
        for (QLineEdit *field : refused) {
            if (m_tabs->widget(i)->isAncestorOf(field)) {
                m_tabs->setCurrentIndex(i);
                m_scroll->ensureWidgetVisible(field);
                field->setFocus();
                return;
            }
        }
    }
}

void SettingsDlg::reject()
{
    // Undoes any channel edits made while the dialog was open.
    channelsUI() = m_channelsAtOpen;
    done(QDialog::Rejected);
}
