/*
 * Carries out the subject store's actions on the tree entry being acted on: creating, renaming and
 * removing folders and subject files, copying and pasting tests, exporting and importing packages,
 * and editing a subject's questionnaire. Each action takes its entry from actedIndex or
 * firstSelected, checks whether it is a folder or a subject, leaves the disk work to SubjectStore,
 * SubjectClipboard or SubjectPackage, and shows any refusal in a warning. The editor learns of
 * changes through notificationChangedPerosneSignal: a path as both old and new makes it read that
 * file again, and empty paths leave nothing chosen. An empty path in
 * notyfyCreatePersoneLinkAndVerify has the links checked again. New or renamed entries are stored
 * in m_shownFolder or m_shownFile, and a delayed slot brings them into view.
 */
#include "PersoneDockWindow.h"
#include "PersonePropertyDlg.h"

#include "SubjectClipboard.h"
#include "SubjectStore.h"
#include "_PersoneDock_Proxy.h"
#include "_PersoneDock_TreeView.h"
#include "data/FileManager.h"
#include "data/FileChooser.h"
#include "data/SaveRefusal.h"
#include "data/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace {

// Milliseconds that the delayed show slots wait after a create or rename. This gives the file
// system model, which reads folders in the background, time to list the new entry before the slot
// looks it up.
const int kShowDelayMs = 200;

}  // namespace

void PersoneDockWindow::onActionCreateLink()
{
    // Only a subject file can be linked; on a folder, or with no entry, nothing is emitted.
    const QModelIndex index = actedIndex();
    if (isSubject(index))
        emit notyfyCreatePersoneLinkAndVerify(pathOf(index));
}

void PersoneDockWindow::action_CreateFolder()
{
    const QModelIndex parent = actedIndex();
    if (isFolder(parent)) {
        // The new folder goes inside the acted folder, and SubjectStore fills the name pattern. An
        // empty result means nothing was made, so nothing is scheduled to be shown.
        const QString folder = SubjectStore::createFolder(pathOf(parent), tr("Новая папка%1"));
        if (!folder.isEmpty()) {
            m_shownFolder = folder;
            QTimer::singleShot(kShowDelayMs, this, &PersoneDockWindow::onUpdate_ItemVisible_Folder);
        }
    }
    // The action states are refreshed whether or not a folder was made.
    updateActions();
}

void PersoneDockWindow::action_EditFolder()
{
    // This uses the current entry rather than actedIndex. The in-place editor's commit is what
    // reaches renameEntry. The data root is never offered for editing.
    const QModelIndex index = m_tree->currentIndex();
    if (index.isValid() && !isDataRoot(index))
        m_tree->edit(index);
}

void PersoneDockWindow::action_EditUser()
{
    // Subjects and folders share one in-place rename path.
    action_EditFolder();
}

void PersoneDockWindow::action_DeleteFolder()
{
    const QModelIndex index = actedIndex();
    // The data root itself can never be removed, even when it is selected.
    if (isFolder(index) && !isDataRoot(index)) {
        const QString folder = pathOf(index);
        if (QMessageBox::question(this, tr("Воркел"), tr("<p>Вы хотите удалить папку %1 ?</p>").arg(folder),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes) {
            // Leaves no entry current before the folder goes, so that nothing inside it stays
            // chosen in the tree.
            clearSelection();
            const SubjectStore::Refusal refusal = SubjectStore::removeFolder(folder);
            // Whatever went, a subject loaded from inside must not outlive its file.
            announceRemoval();
            // A non-empty refusal path names what could not be removed. The warning comes after
            // the announcement because part of the folder may already be gone.
            if (!refusal.path.isEmpty())
                QMessageBox::warning(this, tr("Воркел"), SubjectStore::folderRemovalRefusal(folder, refusal));
        }
    }
    updateActions();
}

void PersoneDockWindow::action_RunExplorer()
{
    const QModelIndex index = actedIndex();
    // Any entry, folder or subject file, is handed to the file manager by its path as is.
    if (!index.isValid())
        return;
    const QString folder = pathOf(index);
    if (!FileManager::openFolder(folder))
        QMessageBox::warning(this, tr("Воркел"), tr("Не удалось открыть папку %1.").arg(folder));
}

void PersoneDockWindow::action_ExpandFolder()
{
    const QModelIndex index = firstSelected();
    if (!index.isValid())
        return;
    // Opens the first selected entry and each of its children, but collapses every grandchild, so
    // two levels show below it. Example: with root/A/B selected as root, A is expanded and B is
    // collapsed even if it was open before. A folder that the model has not read yet counts as
    // zero rows, so its own subfolders are left untouched.
    m_tree->expand(index);
    for (int row = 0; row < m_proxy->rowCount(index); ++row) {
        const QModelIndex child = m_proxy->index(row, 0, index);
        m_tree->expand(child);
        for (int grandRow = 0; grandRow < m_proxy->rowCount(child); ++grandRow)
            m_tree->collapse(m_proxy->index(grandRow, 0, child));
    }
}

void PersoneDockWindow::action_CollapseFolder()
{
    const QModelIndex index = firstSelected();
    // Only the children of the first selected entry collapse; the entry itself stays open, so its
    // direct contents remain listed. The isValid test in the loop condition ends the loop at once
    // when nothing is selected.
    for (int row = 0; index.isValid() && row < m_proxy->rowCount(index); ++row)
        m_tree->collapse(m_proxy->index(row, 0, index));
}

void PersoneDockWindow::action_AddUser()
{
    const QModelIndex folder = actedIndex();
    // A subject can be made only inside a folder; in any other case, only the action states are
    // refreshed.
    if (!isFolder(folder)) {
        updateActions();
        return;
    }
    StoreResult made;
    // createSubject returns the chosen path even when writing fails, and made tells the outcome.
    // An empty path ends quietly, while a non-empty path with a failed write is reported together
    // with that path.
    const QString path = SubjectStore::createSubject(pathOf(folder), tr("Новый обследуемый%0"), &made);
    if (path.isEmpty()) {
        updateActions();
        return;
    }
    if (made != StoreResult::Ok) {
        QMessageBox::warning(this, tr("Воркел"), tr("Не удалось создать файл обследуемого\n%1\n(%2)")
                                                     .arg(path, SaveRefusal::reason(made, path)));
        updateActions();
        return;
    }
    // Making it current announces it; a model that has not seen the file yet
    // makes it current later.
    showPath(path);
    // If the model has not listed the file yet, showPath cannot make it current. In that case the
    // new subject is announced here directly, with the same path as old and new.
    if (pathOf(m_tree->currentIndex()) != path)
        emit notificationChangedPerosneSignal(path, path, this);
    m_tree->setFocus();
    // Remembered for the delayed slot, which brings the file into view once the model has listed
    // it.
    m_shownFile = path;
    QTimer::singleShot(kShowDelayMs, this, &PersoneDockWindow::onUpdate_ItemVisible_File);
    updateActions();
}

void PersoneDockWindow::action_DeleteUser()
{
    const QModelIndex index = actedIndex();
    if (!isSubject(index))
        return;
    const QString path = pathOf(index);
    // The name without its suffix, e.g. "Subject 1.qmz" gives "Subject 1".
    const QString name = QFileInfo(path).completeBaseName();
    if (QMessageBox::question(this, tr("Воркел"), tr("Вы действительно хотите удалить обследуемого '%0' ?")
                                                      .replace(QLatin1String("%0"), name),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // A refusal that names the subject file itself means the file stayed, so the choice and the
    // links are kept. Any other outcome means the file went and the editor must drop it: that
    // covers success and a refusal about some other path.
    const SubjectStore::Refusal refusal = SubjectStore::trashSubject(path);
    if (refusal.path != path) {
        clearSelection();
        announceRemoval();
    }
    if (!refusal.path.isEmpty())
        QMessageBox::warning(this, tr("Воркел"), SubjectStore::trashRefusal(refusal));
    updateActions();
}

void PersoneDockWindow::announceRemoval()
{
    // The first signal leaves no subject chosen. The second has the links checked again instead of
    // making a new one.
    emit notificationChangedPerosneSignal(QString(), QString(), this);
    emit notyfyCreatePersoneLinkAndVerify(QString());
}

void PersoneDockWindow::renameEntry(const QModelIndex &index, const QString &text)
{
    // The data root keeps its name; an invalid index changes nothing.
    if (!index.isValid() || isDataRoot(index))
        return;
    const QString oldPath = pathOf(index);
    // Read before the rename, while the index still names the old entry.
    const bool folder = isFolder(index);
    clearSelection();
    SubjectStore::NameProblem problem;
    SubjectStore::Refusal locked;
    const QString newPath = SubjectStore::rename(oldPath, text, folder, &problem, &locked);
    (folder ? m_shownFolder : m_shownFile) = newPath.isEmpty() ? oldPath : newPath;
    QTimer::singleShot(kShowDelayMs, this, folder ? &PersoneDockWindow::onUpdate_ItemVisible_Folder
                                                  : &PersoneDockWindow::onUpdate_ItemVisible_File);
    if (!newPath.isEmpty()) {
        // An open subject follows its file from the old path to the new one, and the links are
        // checked again because their target paths changed.
        emit notificationChangedPerosneSignal(oldPath, newPath, this);
        emit notyfyCreatePersoneLinkAndVerify(QString());
        return;
    }
    const QString why = SubjectStore::renameRefusal(oldPath, text, folder, problem, locked);
    // An empty reason shows no message.
    if (!why.isEmpty())
        QMessageBox::warning(this, tr("Воркел"), why);
}

void PersoneDockWindow::onActionInspectionCopy()
{
    const QModelIndex index = actedIndex();
    if (!isSubject(index))
        return;
    // A result other than Ok is reported with the subject's path.
    const StoreResult copied = SubjectClipboard::copyTests(pathOf(index));
    if (copied != StoreResult::Ok)
        QMessageBox::warning(this, tr("Воркел"), SubjectClipboard::notCopied(copied, pathOf(index)));
}

void PersoneDockWindow::onActionInspectionPaste()
{
    const QModelIndex index = actedIndex();
    if (!isSubject(index))
        return;
    const QString path = pathOf(index);
    // Counts the tests that were stored; the count appears only in the NotStored message.
    int added = 0;
    SubjectBounds::Excess excess = SubjectBounds::Excess::None;
    StoreResult refusal;
    switch (SubjectClipboard::pasteTests(QGuiApplication::clipboard()->mimeData(), path, &added, &excess, &refusal)) {
    // An empty clipboard, or one without tests, returns without a message.
    case SubjectClipboard::PasteResult::Nothing:
        return;
    case SubjectClipboard::PasteResult::Malformed:
        QMessageBox::warning(this, tr("Воркел"), tr("В буфере обмена нет читаемых тестов: ничего не добавлено."));
        return;
    case SubjectClipboard::PasteResult::TooMany:
        QMessageBox::warning(this, tr("Воркел"), SubjectBounds::refusal(excess, tr("вставка не выполнена")));
        return;
    case SubjectClipboard::PasteResult::NotStored:
        // Each chained arg call fills the lowest marker still left. So the path goes to %1, the
        // count to %2 and the reason to %3, even though the text shows them in the order %1, %3,
        // %2.
        QMessageBox::warning(this, tr("Воркел"),
                             tr("Не удалось сохранить тесты в файле обследуемого\n%1\n(%3)\nСохранено тестов: %2.")
                                 .arg(path)
                                 .arg(added)
                                 .arg(SaveRefusal::reason(refusal, path)));
        // None went in: the file is as it was, and is not read again.
        return;
    case SubjectClipboard::PasteResult::Pasted:
        break;
    }
    // Only a successful paste gets here. The same path as old and new makes the editor read the
    // file again with the added tests.
    emit notificationChangedPerosneSignal(path, path, this);
}

void PersoneDockWindow::onActionExport()
{
    const QModelIndex index = actedIndex();
    if (!isSubject(index))
        return;
    // The tree may sort or fill anew while the dialog is open: the index would
    // then name another entry.
    const QString subject = pathOf(index);
    const QString folder = FileChooser::getExistingDirectory(this, tr("Выбор папки для экспорта"));
    if (folder.isEmpty())
        return;
    const auto notWritten = [this](const QString &why) {
        QMessageBox::warning(this, tr("Воркел"), why + QLatin1Char('\n') + tr("Пакет не записан."));
    };
    // The package is packed from the file: an edit on the screen goes in first.
    bool saved = true;
    emit exportingSubject(subject, &saved);
    if (!saved) {
        notWritten(tr("Изменения обследуемого не сохранены в его файл."));
        return;
    }
    // Called while the package is being packed, with the wait cursor showing. The answer decides
    // whether an existing package of that name is written over.
    const auto mayReplace = [this](const QString &package) {
        return askDuringWait(tr("Пакет «%1» уже есть в этой папке. Заменить его?").arg(package));
    };
    WaitCursor wait;
    const SubjectPackage::ExportResult result = SubjectPackage::exportSubject(subject, folder, mayReplace);
    wait.release();
    // An error is shown first. If there is neither an error nor a package path, no message
    // appears.
    if (!result.error.isEmpty())
        notWritten(result.error);
    else if (!result.package.isEmpty())
        QMessageBox::information(this, tr("Воркел"), tr("Пакет обследуемого записан в файл\n%1\nФайлов в пакете: %2.")
                                                             .arg(QDir::toNativeSeparators(result.package))
                                                             .arg(result.files.size())
                                                         + result.leftOutReport());
}

void PersoneDockWindow::onActionImport()
{
    const QModelIndex index = actedIndex();
    if (!isFolder(index))
        return;
    const QString target = pathOf(index);
    const QString package = FileChooser::getOpenFileName(this, tr("Выбор файла для импорта"), QString(),
                                                         QStringLiteral("*.dqmz"));
    if (package.isEmpty())
        return;
    // The open subject is replaced only once what it holds in memory went into
    // its file; then it is shown as imported.
    const QString chosen = pathOf(m_tree->currentIndex());
    const auto isChosen = [&chosen](const QString &subject) {
        return !chosen.isEmpty() && QFileInfo(subject) == QFileInfo(chosen);
    };
    const auto mayReplace = [this, &chosen, &isChosen](const QString &subject) {
        if (!askDuringWait(tr("Обследуемый «%1» уже есть в этой папке. Заменить его и его записи?")
                               .arg(QFileInfo(subject).completeBaseName())))
            return false;
        // When the open subject is about to be overwritten, the editor is told with its own path
        // as old and new, before the file changes.
        if (isChosen(subject))
            emit notificationChangedPerosneSignal(chosen, chosen, this);
        return true;
    };
    WaitCursor wait;
    const SubjectPackage::ImportResult result = SubjectPackage::importPackage(package, target, mayReplace);
    wait.release();
    // If any imported file is the open subject, the editor is told again so it reads the replaced
    // content.
    if (std::any_of(result.imported.cbegin(), result.imported.cend(), isChosen))
        emit notificationChangedPerosneSignal(chosen, chosen, this);
    // The report is shown on every outcome, including an import where nothing came in.
    QMessageBox::information(this, tr("Воркел"), result.report());
    if (!result.imported.isEmpty())
        emit notyfyCreatePersoneLinkAndVerify(QString());
}

// The wait cursor gives way to the question and comes back after it.
bool PersoneDockWindow::askDuringWait(const QString &question)
{
    // The pause lasts until the function returns, so the wait cursor comes back even after the
    // question box closes.
    const WaitCursor::Pause pause;
    return QMessageBox::question(this, tr("Воркел"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void PersoneDockWindow::onAction_UserProperty()
{
    const QModelIndex acted = actedIndex();
    if (!isSubject(acted))
        return;
    const QString path = pathOf(acted);
    PersonePropertyDlg dialog(this, path, PersonePropertyDlg::PersonTab);
    // isRead is false when load failed; the dialog has already warned about it, so it is not
    // opened.
    if (!dialog.isRead() || dialog.exec() != QDialog::Accepted)
        return;
    // The comment icon and tool tip follow the new pre-test text.
    m_preTestTexts.drop(path);
    m_tree->viewport()->update();
    // Makes the editor read the subject file again with the saved questionnaire.
    emit notificationChangedPerosneSignal(path, path, this);
}
