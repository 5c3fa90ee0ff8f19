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

// The dialog grows by what its files' list lacks, as far as the screen allows,
// and stays on it.
void grow(QFileDialog& dialog, const QSize& lacking)
{
    const QScreen* screen = dialog.screen();
    const QRect room = screen ? screen->availableGeometry() : dialog.frameGeometry();
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    const QSize size = (dialog.size() + lacking.expandedTo(QSize(0, 0))).boundedTo(room.size() - frame);
    dialog.resize(size);
    const QSize outer = size + frame;
    if (!room.contains(dialog.frameGeometry()))
        dialog.move(room.topLeft() + QPoint(room.width() - outer.width(), room.height() - outer.height()) / 2);
}

// The files' columns widen to their names, sizes, types and dates once the
// folder is read, and the list keeps the rows Qt gives it at the usual font:
// the dialog grows for them as far as the screen allows; beyond that the list
// scrolls.
void fitColumns(QFileDialog& dialog)
{
    constexpr int kRows = 12;
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!files || !model)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, files, [&dialog, files] {
        for (int column = 0; column < files->header()->count(); ++column)
            widenToValues(files, column);
        const int frame = 2 * files->frameWidth();
        const int width = files->header()->length() + frame + files->verticalScrollBar()->sizeHint().width();
        const int row = std::max(files->sizeHintForRow(0), files->fontMetrics().height());
        const int height = files->header()->height() + kRows * row + frame + files->horizontalScrollBar()->sizeHint().height();
        grow(dialog, QSize(width, height) - files->size());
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
