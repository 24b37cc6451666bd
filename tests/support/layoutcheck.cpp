/*
 * Measures texts with font metrics and compares them with the room that style and layout leave
 * them; nothing is rendered. clippedTexts() walks a window and its descendants and picks a check
 * by widget type. The checks append entries to one shared list, which gets the screen's name put
 * in front at the end. Labels and buttons can also go on to checkCovered(), so one text may yield
 * several entries. screensOutsideArea() stands apart and compares only window frames with the MDI
 * viewport.
 */
#include "layoutcheck.h"

#include "toolkit/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>

#include <algorithm>

namespace wardlyn::test {

namespace {

// The text as drawn: mnemonic marks gone, "&&" standing for "&".
QString shownText(QString text, bool mnemonics)
{
    if (!mnemonics)
        return text;
    // A doubled mark is parked as \x01 so that the removal of single marks does not take it: "A &&
    // B &C" ends as "A & B C".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// horizontalAdvance() takes a string as one line, so the text is split at its breaks and the
// widest piece counts. Empty text gives 0.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

QString nameOf(const QWidget *w)
{
    // A widget without an object name is reported by its class name, so the entry still says what
    // kind of widget it was.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString entry(const QWidget *w, const QString &text, int needs, int has)
{
    const QString name = nameOf(w);
    return QStringLiteral("%1: \"%2\" (needs %3, has %4)").arg(name, text).arg(needs).arg(has);
}

bool shown(const QWidget *w, const QWidget *window)
{
    // isVisibleTo() asks whether the widget would show if the window did, so a window not yet on
    // the screen can be checked too. The window itself counts as shown.
    return w == window || w->isVisibleTo(window);
}

// A text (at `drawn`, in the widget's own coordinates) that its parent cuts
// off or that a sibling widget lies over.
void checkCovered(const QWidget *w, const QString &text, const QRect &drawn, QStringList &out)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow())
        return;
    // Parent and sibling rectangles are in the parent's coordinates, so the text is moved there
    // before it is compared.
    const QRect inParent = drawn.translated(w->pos());
    // A text 80 wide at x 50 in a parent 100 wide is reported as needing 80 and having 50. The
    // numbers are widths, so a cut at the top or bottom alone shows two equal ones.
    if (!parent->rect().contains(inParent))
        out << entry(w, text, inParent.width(), parent->rect().intersected(inParent).width()) +
                   QStringLiteral(" cut by ") + nameOf(parent);
    for (const QObject *o : parent->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(o);
        if (!sibling || sibling == w || sibling->isWindow() || !sibling->isVisibleTo(parent))
            continue;
        // The text has its full width here, so both numbers are the same and the words after them
        // carry the finding.
        if (sibling->geometry().intersects(inParent))
            out << entry(w, text, inParent.width(), inParent.width()) +
                       QStringLiteral(" covered by ") + nameOf(sibling);
    }
}

void checkLabel(const QLabel *label, QStringList &out)
{
    // A label with a pixmap shows the picture and not a text, so there is nothing to measure.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    if (label->wordWrap()) {
        // Wrapped text adapts to the width, so only the height it takes at the label's present
        // width can be too much. This branch ends here, without the line measuring and the cover
        // test below.
        const int needs = label->heightForWidth(label->width());
        if (needs > label->height())
            out << entry(label, label->text(), needs, label->height());
        return;
    }
    QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        // Tags would be measured as if they were drawn, so the document turns the markup into
        // plain text first. The result is then measured in the label's own font.
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    // A QLabel treats "&" as a mnemonic mark only when it has a buddy; otherwise the character is
    // drawn and must be counted.
    text = shownText(text, label->buddy() != nullptr);
    const QFontMetrics fm(label->font());
    const int needs = widestLine(fm, text);
    if (needs > room.width())
        out << entry(label, text, needs, room.width());
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    // height() leaves out the leading, and that much overrun is let through. Three lines of 15
    // need 45, which passes in a room of 44 with a leading of 1.
    if (lines * fm.height() > room.height() + fm.leading())
        out << entry(label, text, lines * fm.height(), room.height());
    // The spot where the alignment puts the text, not the whole label, goes to the cover test. A
    // sibling may therefore lie over an empty part of the label unreported.
    const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                            QSize(needs, lines * fm.height()), room);
    checkCovered(label, text, drawn, out);
}

void checkButton(const QAbstractButton *button, QStringList &out)
{
    if (button->text().isEmpty())
        return;
    QStyleOptionButton option;
    // The option is filled by hand because the button's own initStyleOption() is protected. The
    // style reads it to work out the rectangles below.
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle *style = button->style();
    QRect room;
    // For these two the contents rectangle leaves out the indicator, so the text is held against
    // what remains beside it.
    if (qobject_cast<const QRadioButton *>(button))
        room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    else if (qobject_cast<const QCheckBox *>(button))
        room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    else {
        // A push button's text may use its padding; only the border cuts it.
        const int border = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        room = button->rect().adjusted(border, border, -border, -border);
    }
    const QString text = shownText(button->text(), true);
    int needs = widestLine(QFontMetrics(button->font()), text);
    // The icon shares the room with the text: a text of 50 with an icon 16 wide needs 70.
    if (!button->icon().isNull())
        needs += button->iconSize().width() + 4;
    if (needs > room.width())
        out << entry(button, text, needs, room.width());
    // Unlike a label, a button hands over its whole rectangle, so a sibling that overlaps only its
    // edge is reported as well.
    checkCovered(button, text, button->rect(), out);
}

void checkTitleBar(const QMdiSubWindow *window, QStringList &out)
{
    const QString title = window->windowTitle();
    if (title.isEmpty())
        return;
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.text = title;
    // Flags and state decide which title bar buttons the style lays out, and so how much is left
    // for the caption.
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = int(window->windowState());
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    option.icon = window->windowIcon();
    const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window);
    // The label's place is worked out inside this rectangle, so it must be the title bar alone and
    // be set before subControlRect() is asked.
    option.rect = QRect(0, 0, window->width(), height);
    const QRect room = window->style()->subControlRect(QStyle::CC_TitleBar, &option,
                                                       QStyle::SC_TitleBarLabel, window);
    // The title bar has an application font of its own, registered under this class name, which
    // may differ from the window's font.
    const int needs =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
    if (needs > room.width())
        out << entry(window, title, needs, room.width());
}

void checkGrid(const QTableView *grid, QStringList &out)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const QStyle *style = grid->style();
    // A cell's text has the focus frame's margin on either side.
    const int cellMargin =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    const QFontMetrics cells(grid->font());
    const QFontMetrics headers(grid->horizontalHeader()->font());
    // rowAt() gives -1 where there is no row; only the rows now in the viewport are measured, not
    // the whole model.
    const int firstRow = std::max(0, grid->rowAt(0));
    int lastRow = grid->rowAt(grid->viewport()->height() - 1);
    // No row at the bottom edge means the rows end above it, so the model's last one is taken. An
    // empty model leaves -1 and the cell loop does not run, while the headers are still checked.
    if (lastRow < 0)
        lastRow = model->rowCount() - 1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const int has = grid->columnWidth(c);
        const QString header = model->headerData(c, Qt::Horizontal).toString();
        const int headerNeeds = headers.horizontalAdvance(header) + headerMargin;
        if (headerNeeds > has)
            out << entry(grid, header, headerNeeds, has);
        for (int r = firstRow; r <= lastRow; ++r) {
            const QString value = model->data(model->index(r, c)).toString();
            const int needs = cells.horizontalAdvance(value) + cellMargin;
            if (needs > has)
                out << entry(grid, value, needs, has);
        }
    }
}

} // namespace

QStringList clippedTexts(const QWidget *window)
{
    QStringList found;
    // findChildren() does not return the window itself, so it is put in first; otherwise the
    // caption of a child window passed in would go unchecked.
    QList<const QWidget *> widgets{window};
    for (const QWidget *w : window->findChildren<QWidget *>())
        widgets << w;
    for (const QWidget *w : widgets) {
        if (!shown(w, window))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w))
            checkLabel(label, found);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            checkButton(button, found);
        else if (const auto *grid = qobject_cast<const QTableView *>(w))
            checkGrid(grid, found);
        else if (const auto *sub = qobject_cast<const QMdiSubWindow *>(w))
            checkTitleBar(sub, found);
    }
    // Named after the screen that shows them.
    const QWidget *screen = window;
    // A child window is only the frame around its screen, so the prefix comes from the widget
    // inside it.
    if (const auto *sub = qobject_cast<const QMdiSubWindow *>(window); sub && sub->widget())
        screen = sub->widget();
    QStringList out;
    for (const QString &f : found)
        out << screen->objectName() + QLatin1Char('.') + f;
    return out;
}

QStringList screensOutsideArea(const shell::ScreenHost &host)
{
    QStringList out;
    // Child windows are placed in the viewport's coordinates, so their geometry can be held
    // against its rectangle directly.
    const QRect area = host.area()->viewport()->rect();
    for (const shell::Screen *s : host.screens()) {
        if (!s->isShown() || !s->subWindow())
            continue;
        const QRect frame = s->subWindow()->geometry();
        // Touching the edge is still inside: in an area 800 wide, a frame 800 wide fits at x 0 and
        // is reported at x 1.
        if (!area.contains(frame))
            out << QStringLiteral("%1: frame %2,%3 %4x%5 outside area %6x%7")
                       .arg(s->objectName())
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(area.width())
                       .arg(area.height());
    }
    return out;
}

} // namespace wardlyn::test
