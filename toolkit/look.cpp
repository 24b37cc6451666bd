/*
 * Gives screens their colours through a palette and a style sheet, and builds the titles, asterisk
 * lines and frames that go on them. The sheet set by apply() picks out titles and frames by the
 * dynamic properties that title() and frame() set, so a widget made here takes the look once it
 * sits under a screen that was given it. fitText() works on top of that: it measures a box in the
 * font the surrounding style gives and overrides only the size.
 */
#include "toolkit/look.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace wardlyn::shell::look {

namespace {

QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

void apply(QWidget *screen)
{
    QPalette p = screen->palette();
    p.setColor(QPalette::Window, kGround);
    p.setColor(QPalette::Button, kButton);
    screen->setPalette(p);
    screen->setAutoFillBackground(true);
    // All markers are filled in one arg() call; %3 stands twice and both places get the locked
    // ground.
    screen->setStyleSheet(QStringLiteral("QFrame[wardlynFrame=\"true\"] { background: %1; }"
                                         "QFrame[wardlynFrame=\"true\"][wardlynBorder=\"true\"] { "
                                         "border: 1px solid rgb(160, 120, 90); }"
                                         "QPushButton { background: %2; border: 1px solid rgb(150, "
                                         "100, 150); padding: 3px 10px; }"
                                         "QPushButton:disabled { color: rgb(150, 130, 150); }"
                                         "QPushButton:focus { border: 2px solid rgb(90, 40, 90); }"
                                         "QLabel { font-weight: bold; font-size: 8.25pt; "
                                         "background: transparent; border: none; }"
                                         "QLabel[wardlynTitle=\"true\"] { font-size: 12pt; }"
                                         // Locked fields show but take no typing: they
                                         // get the frames' ground instead of white.
                                         "QLineEdit:read-only, QPlainTextEdit:read-only { "
                                         "background: %3; border: 1px solid rgb(160, 120, 90); }"
                                         "QComboBox[wardlynLocked=\"true\"] { background: %3; }")
                              .arg(rgb(kFrame), rgb(kButton), rgb(kLocked)));
}

QLabel *title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The sheet's title rule matches this property and, being more specific, wins over the 8.25pt
    // rule for plain labels.
    label->setProperty("wardlynTitle", true);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(12);
    label->setFont(f);
    return label;
}

namespace {

// A line of up to `count` asterisks that shows as many as fit its width, so
// that none is cut off at either end of a narrow screen.
class AsteriskLine : public QLabel
{
public:
    AsteriskLine(int count, QWidget *parent)
        : QLabel(QString(count, QLatin1Char('*')), parent), m_count(count)
    {
        setAlignment(Qt::AlignCenter);
    }
    // Asks for the width of all m_count asterisks, not of the text now shown, so a shortened line
    // can grow again when there is room.
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {fontMetrics().horizontalAdvance(QString(m_count, QLatin1Char('*'))) + m.left() +
                    m.right() + 2 * margin(),
                QLabel::sizeHint().height()};
    }
    // One asterisk is enough as a minimum; the label's own minimum would follow the current text
    // and keep a narrow screen from squeezing it.
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QLatin1Char('*')),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // A new font changes the width of an asterisk without any resize, so the count is worked
        // out again.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit();
    }

private:
    void fit()
    {
        const int room = contentsRect().width() - 2 * margin();
        const int one = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('*')));
        // Starts one above the estimate, since rounded widths may not add up exactly, and counts
        // down by measuring. With room 100 and asterisks 8 wide it tries 13 (104, too wide) and
        // settles on 12. One asterisk stays even with no room; m_count must be at least 1 for the
        // clamp.
        int n = std::clamp(room / one + 1, 1, m_count);
        while (n > 1 && fontMetrics().horizontalAdvance(QString(n, QLatin1Char('*'))) > room)
            --n;
        // Setting the text can make the layout run again and resize the label, so an unchanged
        // count sets nothing.
        if (text().size() != n)
            setText(QString(n, QLatin1Char('*')));
    }

    int m_count;
};

} // namespace

QLabel *asterisks(QWidget *parent, int count)
{
    return new AsteriskLine(count, parent);
}

QFrame *frame(QWidget *parent, bool border)
{
    auto *f = new QFrame(parent);
    f->setProperty("wardlynFrame", true);
    f->setProperty("wardlynBorder", border);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, kFrame);
    f->setPalette(p);
    return f;
}

void fitText(QLineEdit *line, double smallest)
{
    // The size set by an earlier call has to go first, or a text that is now shorter would be
    // measured in the shrunken font and never grow back.
    line->setStyleSheet(QString());
    line->ensurePolished();
    QFont font = line->font();
    const int room = line->contentsRect().width() - 4; // the line edit's own margins
    double size = font.pointSizeF();
    // Goes down in quarter points, e.g. 8.25, 8, 7.75, and stops at `smallest` even if the text is
    // still too wide. A font sized in pixels reports -1 here and is left alone.
    while (size > smallest && QFontMetrics(font).horizontalAdvance(line->text()) > room) {
        size = std::max(smallest, size - 0.25);
        font.setPointSizeF(size);
    }
    if (size < line->font().pointSizeF())
        line->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(size));
}

} // namespace wardlyn::shell::look
