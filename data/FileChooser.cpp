#include "data/FileChooser.h"

#include "data/ValueColumns.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <QListView>
#include <QScreen>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace FileChooser {
namespace {

Chooser& installed()
{
    static Chooser chooser;
    return chooser;
}

QFileDialog::FileMode fileMode(Kind kind)
{
    switch (kind) {
    case Kind::OpenFile:
        return QFileDialog::ExistingFile;
    case Kind::SaveFile:
        return QFileDialog::AnyFile;
    case Kind::ExistingDirectory:
        break;
    }
    return QFileDialog::Directory;
}

// Qt's own dialog opens at a size of its own, whatever the font: at a large one
// the folder's path and the places beside the files read cut. Each gets its
// width as its least, the path within the screen, and the dialog grows to hold
// them as it is shown.
void fitContents(QFileDialog& dialog)
{
    auto* path = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!path || !places)
        return;
    places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth());
    QStyleOptionComboBox option;
    option.initFrom(path);
    const QRect field = path->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, path);
    // The combo draws its icon and a margin of 4 pixels before the path, which it
    // elides once its width, a fraction beyond the whole pixels, is over the room.
    const int text = path->fontMetrics().horizontalAdvance(path->currentText()) + 1;
    const int needed = option.rect.width() - field.width() + path->iconSize().width() + 4 + text;
    // Its row keeps a third of the screen for the label and the buttons.
    const QScreen* screen = dialog.screen();
    path->setMinimumWidth(screen ? std::min(needed, screen->availableGeometry().width() * 2 / 3) : needed);
}

// The files' columns widen to their names, sizes, types and dates once the
// folder is read, and the dialog grows for them as far as the screen allows;
// beyond that the list scrolls sideways.
void fitColumns(QFileDialog& dialog)
{
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!files || !model)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, files, [&dialog, files] {
        for (int column = 0; column < files->header()->count(); ++column)
            widenToValues(files, column);
        const int wanted = files->header()->length() + 2 * files->frameWidth() + files->verticalScrollBar()->sizeHint().width();
        const QScreen* screen = dialog.screen();
        const QRect room = screen ? screen->availableGeometry() : QRect(dialog.geometry());
        const int width = std::min(dialog.width() + std::max(0, wanted - files->width()), room.width());
        dialog.resize(width, dialog.height());
        if (!room.contains(dialog.frameGeometry()))
            dialog.move(room.center() - QPoint(width / 2, dialog.height() / 2));
    });
}

QString showDialog(const Request& r)
{
    QFileDialog dialog(r.parent, r.caption, r.directory, r.filter);
    dialog.setFileMode(fileMode(r.kind));
    dialog.setAcceptMode(r.kind == Kind::SaveFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOptions(r.options);
    fitContents(dialog);
    fitColumns(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString choose(const Request& r)
{
    return installed() ? installed()(r) : showDialog(r);
}

} // namespace

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        QFileDialog::Options options)
{
    return choose({Kind::OpenFile, parent, caption, directory, filter, options});
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                        QFileDialog::Options options)
{
    return choose({Kind::SaveFile, parent, caption, directory, filter, options});
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory,
                             QFileDialog::Options options)
{
    return choose({Kind::ExistingDirectory, parent, caption, directory, QString(), options});
}

void setChooser(Chooser chooser)
{
    installed() = std::move(chooser);
}

} // namespace FileChooser
