/*
 * Makes sure the configured data folder exists before the program goes on, and reports Ready or
 * Quit. ensure accepts a folder that is already there and creates the default folder without
 * asking. For any other missing path it loops on a warning with three choices until the path is a
 * directory: create it, pick another through the given choose callback (the pick is saved to the
 * settings at once), or quit. chooseWithDialog is the callback that opens a folder dialog next to
 * the current path.
 */
#include "DataFolderCheck.h"

#include "data/FileChooser.h"
#include "data/GenericSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// These helpers sit outside any QObject class, so they take their translation context,
// "DataFolderCheck", by hand.
QString tr(const char *text) { return QCoreApplication::translate("DataFolderCheck", text); }

QMessageBox::StandardButton ask(QWidget *parent, const QString &folder)
{
    QMessageBox box(QMessageBox::Warning, tr("Воркел"),
                    tr("Папка данных «%1» не найдена.\nВозможно, не подключён сетевой диск или съёмный носитель.")
                        .arg(QDir::toNativeSeparators(folder)),
                    QMessageBox::Yes | QMessageBox::Open | QMessageBox::Close, parent);
    box.button(QMessageBox::Yes)->setText(tr("Создать папку"));
    box.button(QMessageBox::Open)->setText(tr("Выбрать другую…"));
    box.button(QMessageBox::Close)->setText(tr("Выйти"));
    // Enter picks another folder rather than creating one or quitting.
    box.setDefaultButton(QMessageBox::Open);
    // The cast relies on exec returning the clicked standard button; ensure treats any result
    // other than Yes or Open as Quit.
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

DataFolderCheck::Outcome DataFolderCheck::ensure(QWidget *parent, GenericSettings &settings,
                                                 const ChooseFolder &choose)
{
    if (QFileInfo(settings.sRootFolder).isDir())
        return Ready;
    // Only the default folder is created silently. A custom path that is missing may be an
    // unplugged drive, so it goes to the question; a failed mkpath of the default goes there too.
    if (settings.sRootFolder == GenericSettings::defaultRootFolder() && QDir().mkpath(settings.sRootFolder))
        return Ready;
    // The loop ends only when the path is a directory or the user quits. A failed create or a
    // cancelled choice asks again.
    while (!QFileInfo(settings.sRootFolder).isDir()) {
        switch (ask(parent, settings.sRootFolder)) {
        case QMessageBox::Yes:
            if (!QDir().mkpath(settings.sRootFolder))
                QMessageBox::warning(parent, tr("Воркел"),
                                     tr("Не удалось создать папку «%1».")
                                         .arg(QDir::toNativeSeparators(settings.sRootFolder)));
            break;
        case QMessageBox::Open: {
            const QString chosen = choose(parent, settings.sRootFolder);
            // An empty result means the dialog was cancelled; the settings stay as they were.
            if (chosen.isEmpty())
                break;
            settings.sRootFolder = chosen;
            settings.save();
            break;
        }
        // Close, and any other result of the box, ends the check.
        default:
            return Quit;
        }
    }
    return Ready;
}

QString DataFolderCheck::chooseWithDialog(QWidget *parent, const QString &current)
{
    // absolutePath is the parent of current: for "/mnt/data/vorkel" the dialog opens in
    // "/mnt/data", which may exist when the folder itself does not.
    return FileChooser::getExistingDirectory(parent, tr("Папка данных"), QFileInfo(current).absolutePath());
}
