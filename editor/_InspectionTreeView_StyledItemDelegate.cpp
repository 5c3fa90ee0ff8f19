/*
 * Draws the examination tree's cells and writes edits made in them back into the examination. Each
 * item carries one number under kIndexRole: a test row holds its test's index, a question cell
 * holds its question's index within that test, and testOf combines the two. Questions get a
 * coloured caption at their left, and commented tests get a picture at their right. Both reserve
 * width through besideText so that the wrapping done by the base class leaves them room. A
 * finished edit goes into the examination, is saved through the owning InspectionTreeView and, for
 * a question, reaches every column that shows it.
 */
#include "_InspectionTreeView_StyledItemDelegate.h"

#include "InspectionTreeView.h"
#include "QuestionDrop.h"
#include "data/QuestTypeColor.h"
#include "data/QuestionKindName.h"
#include "resources/VugResources.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace {

// On a top-level row this is the test's index in the examination; on a child cell it is the
// question's index within that test.
constexpr int kIndexRole = Qt::UserRole + 1;

// Only questions sit under a parent; tests are top-level rows.
bool isQuestionItem(const QModelIndex &index) { return index.parent().isValid(); }

// Width of the caption cell at a question's left, and of one extra-information field.
int captionWidth(const QFontMetrics &metrics) { return metrics.horizontalAdvance(QStringLiteral("00000")); }
// Both widths are measured in digits of the cell's font, so they grow with the font scale.
int fieldWidth(const QFontMetrics &metrics) { return metrics.horizontalAdvance(QStringLiteral("0000")); }

QString questionCaption(const InspectionTheme &question, int index)
{
    // A SubType of zero or more names the letter; a negative one falls back to Type.
    const int letterKind = question.SubType >= 0 ? question.SubType : question.Type;
    const QByteArray letter = questionKindName(letterKind).toUtf8();
    if (QuestionKind::isInternational(question.SubType))
        return QString::asprintf("%s%.1d", letter.constData(), int(question.Number));
    // Other questions are numbered from 1, padded to two digits: the question at index 4 reads
    // "05" followed by its kind letter.
    return QString::asprintf("%.2d %s", index + 1, letter.constData());
}

QString pictureMark(bool picture, bool secondMonitor)
{
    // The mark holds one letter for a picture, one for the second monitor, both when both apply,
    // and is empty when neither does.
    if (picture && secondMonitor)
        return QStringLiteral("ФВ");
    if (picture)
        return QStringLiteral("Ф");
    return secondMonitor ? QStringLiteral("В") : QString();
}

}  // namespace

_InspectionTreeView_StyledItemDelegate::_InspectionTreeView_StyledItemDelegate(Inspection *inspection,
                                                                               QTreeView *tree)
    : Fancy::WrappedNamesDelegate(tree), m_inspection(inspection)
{
    // Loads the image resources that paintTest draws its comment picture from.
    initVugResources();
}

// A question's text stands right of its caption, a test's name left of its
// comment picture.
int _InspectionTreeView_StyledItemDelegate::besideText(const QStyleOptionViewItem &option,
                                                       const QModelIndex &index) const
{
    // A question reserves its caption width; a test reserves the comment square, which is 0 when
    // it has no comments.
    const int beside = isQuestionItem(index) ? captionWidth(option.fontMetrics) : commentSide(option, index);
    return Fancy::WrappedNamesDelegate::besideText(option, index) + beside;
}

InspectionTest *_InspectionTreeView_StyledItemDelegate::testOf(const QModelIndex &index) const
{
    const QModelIndex testIndex = isQuestionItem(index) ? index.parent() : index;
    return m_inspection ? m_inspection->test(testIndex.data(kIndexRole).toInt()) : nullptr;
}

void _InspectionTreeView_StyledItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    const InspectionTest *test = testOf(index);
    if (!isQuestionItem(index)) {
        paintTest(painter, option, index);
        return;
    }
    // A cell in a column at or past the test's lastGroup is left blank.
    if (!test || index.column() >= test->lastGroup())
        return;
    const int theme = index.data(kIndexRole).toInt();
    const int shift = captionWidth(option.fontMetrics);
    // Numbers at or above QuestionKind::Null do not name a question in the test, so no caption is
    // drawn; the text is still shifted so the columns line up.
    if (theme < QuestionKind::Null) {
        const InspectionTheme &question = test->theme(theme);
        painter->save();
        painter->setPen(questTypeColor(question.Type));
        painter->drawText(QRect(option.rect.left(), option.rect.top(), shift, option.rect.height()),
                          Qt::AlignLeft | Qt::AlignTop, questionCaption(question, theme));
        painter->restore();
    }
    // The base delegate paints the text in a rectangle that starts after the caption.
    QStyleOptionViewItem shifted(option);
    shifted.rect.setLeft(option.rect.left() + shift);
    QStyledItemDelegate::paint(painter, shifted, index);
    if (m_showExtraInfo)
        paintExtraInfo(painter, option, *test, theme);
}

// The comment picture at the right end of a commented test's first line, a
// square of a line's height; the name wraps short of it.
int _InspectionTreeView_StyledItemDelegate::commentSide(const QStyleOptionViewItem &option,
                                                        const QModelIndex &index) const
{
    const InspectionTest *test = isQuestionItem(index) ? nullptr : testOf(index);
    // Question cells and tests without comments reserve nothing.
    if (!test || test->Comments.isEmpty())
        return 0;
    QStyleOptionViewItem line(option);
    QStyledItemDelegate::initStyleOption(&line, index);
    const QStyle *style = line.widget ? line.widget->style() : QApplication::style();
    // The style's item height for this cell gives one line's height, which is used as the square's
    // side.
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), line.widget).height();
}

void _InspectionTreeView_StyledItemDelegate::paintTest(QPainter *painter, const QStyleOptionViewItem &option,
                                                       const QModelIndex &index) const
{
    const int side = commentSide(option, index);
    if (side == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The row's background and selection are drawn over the full width first, so they also reach
    // under the picture.
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    const QStyle *style = row.widget ? row.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, row.widget);
    QStyleOptionViewItem name(option);
    // The name is painted short of the square, so it cannot run under the picture.
    name.rect.setRight(option.rect.right() - side);
    QStyledItemDelegate::paint(painter, name, index);
    // QRect's right() is inclusive, so adding 1 puts the square flush with the cell's right edge.
    const QRect square(option.rect.right() + 1 - side, option.rect.top(), side, side);
    painter->drawPixmap(square, VugImages::pixmap(QStringLiteral("Comment-icon.png")));
}

void _InspectionTreeView_StyledItemDelegate::paintExtraInfo(QPainter *painter, const QStyleOptionViewItem &option,
                                                            const InspectionTest &test, int theme) const
{
    const InspectionTheme &question = test.theme(theme);
    const int width = fieldWidth(option.fontMetrics);
    // The answer sits in the rightmost field, and the picture mark sits in the field just left of
    // it.
    const QRect answerField(option.rect.right() + 1 - width, option.rect.top(), width, option.rect.height());
    const QRect markField = answerField.translated(-width, 0);
    painter->save();
    painter->setPen(Qt::black);
    // Only the answer values 1 and 0 print a word; any other value leaves the field empty.
    if (question.Answer == 1 || question.Answer == 0)
        painter->drawText(answerField, Qt::AlignRight | Qt::AlignTop, question.Answer == 1 ? tr("Да") : tr("Нет"));
    painter->setPen(Qt::magenta);
    // The test-wide flag marks every one of its questions, whatever the question's own flag says.
    const bool secondMonitor = test.ShowAllQuestSecondMonitor || question.ShowQuestToSecondMonitor;
    painter->drawText(markField, Qt::AlignLeft | Qt::AlignTop,
                      pictureMark(!question.PhotoImage4.isEmpty(), secondMonitor));
    painter->restore();
}

void _InspectionTreeView_StyledItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                                          const QModelIndex &index) const
{
    // Test rows and question cells are edited differently: one renames, the other rewrites the
    // question.
    if (isQuestionItem(index))
        editQuestion(editor, model, index);
    else
        renameTest(editor, model, index);
}

void _InspectionTreeView_StyledItemDelegate::renameTest(QWidget *editor, QAbstractItemModel *model,
                                                        const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    InspectionTest *test = testOf(index);
    // An empty name is refused, and the old name stays in both the test and the model.
    if (!line || !test || line->text().isEmpty())
        return;
    test->name = line->text();
    if (auto *view = qobject_cast<InspectionTreeView *>(parent()))
        view->saveTest(test);
    // The row shows headerText, which is built from the renamed test and may differ from what was
    // typed.
    model->setData(index, test->headerText(), Qt::EditRole);
}

void _InspectionTreeView_StyledItemDelegate::editQuestion(QWidget *editor, QAbstractItemModel *model,
                                                          const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    InspectionTest *test = testOf(index);
    if (!line || !test)
        return;
    const int theme = index.data(kIndexRole).toInt();
    QString text = line->text();
    // Only real questions are reduced to one line; the editor gets the reduced text back so that
    // it matches what is stored.
    if (theme < QuestionKind::Null) {
        text = QuestionDrop::singleLine(text);
        line->setText(text);
    }
    // Every column that shows the question; later columns catch up at the next fill.
    for (int column = 0; column < 10; ++column) {
        // Scans the rows of the same test for the cell carrying this question's number. The first
        // match in each column is updated, up to 10 columns and 100 rows.
        for (int row = 0; row < 100; ++row) {
            const QModelIndex cell = model->index(row, column, index.parent());
            if (!cell.isValid() || cell.data(kIndexRole).toInt() != theme)
                continue;
            model->setData(cell, text, Qt::DisplayRole);
            model->setData(cell, text, Qt::ToolTipRole);
            break;
        }
    }
    // The model is updated before the examination, and the save and changeTest follow only when
    // the delegate's parent is an InspectionTreeView.
    test->theme(theme).Theme = text;
    if (auto *view = qobject_cast<InspectionTreeView *>(parent())) {
        view->saveTest(test);
        emit view->changeTest(test);
    }
}

void _InspectionTreeView_StyledItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                                  const QModelIndex &index) const
{
    if (!isQuestionItem(index)) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // The editor of a question starts right of the caption, so the caption stays visible while
    // editing.
    editor->setGeometry(option.rect.adjusted(captionWidth(option.fontMetrics), 0, 0, 0));
}
