/*
 * Keeps at most one current note label per field in a shared table keyed by the field's address.
 * Showing finds or makes that label, sets its text, sizes and places it, then raises it; hiding
 * leaves it in the table for the next message. The label is a child of the field's screen or
 * window, so it can lie over neighbouring widgets.
 */
#include "toolkit/notice.h"

#include "toolkit/screen.h"

#include <QHash>
#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace wardlyn::shell {

namespace {

constexpr int kWidest = 280; // pixels; a longer note wraps
constexpr int kGap = 4;

QHash<const QWidget *, QPointer<QLabel>> &notices()
{
    static QHash<const QWidget *, QPointer<QLabel>> shown;
    return shown;
}

// The widget the note lies over: the field's screen, else its window.
QWidget *groundOf(QWidget *field)
{
    for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<Screen *>(w))
            return w;
    }
    return field->isWindow() ? field : field->window();
}

QLabel *noteFor(QWidget *field)
{
    // A reference into the table, so the new label assigned below is stored at once. A note is
    // reused only while the field still has the same ground; otherwise it is replaced.
    QPointer<QLabel> &note = notices()[field];
    QWidget *ground = groundOf(field);
    if (note && note->parentWidget() == ground)
        return note;
    delete note;
    note = new QLabel(ground);
    note->setObjectName(field->objectName() + QStringLiteral("Notice"));
    note->setWordWrap(true);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setFrameShape(QFrame::Box);
    note->setMargin(3);
    note->setAutoFillBackground(true);
    QPalette colours = note->palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 225));
    colours.setColor(QPalette::WindowText, Qt::black);
    note->setPalette(colours);
    note->setStyleSheet(QStringLiteral("QLabel { background: rgb(255, 255, 225); color: black; "
                                       "border: 1px solid rgb(128, 0, 0); font-weight: normal; }"));
    // The note is the context object, so the connection ends when a note is replaced. The field is
    // used only as a key here, since it is already being destroyed.
    QObject::connect(field, &QObject::destroyed, note, [field] {
        if (QLabel *n = notices().take(field))
            n->deleteLater();
    });
    return note;
}

void place(QLabel *note, const QWidget *field)
{
    QWidget *ground = note->parentWidget();
    // The width follows the ground between 120 and 280 pixels: a ground of 200 gives 192, one of
    // 600 gives 280. It is fixed before adjustSize() so that the height fits the wrapped text.
    const int width = std::min(kWidest, std::max(120, ground->width() - 2 * kGap));
    note->setFixedWidth(width);
    note->adjustSize();
    const QRect at(field->mapTo(ground, QPoint(0, 0)), field->size());
    QPoint corner(at.right() + kGap, at.top());
    if (field == ground)
        corner = QPoint(0, 0);
    else if (corner.x() + note->width() > ground->width())
        corner = QPoint(std::max(0, std::min(at.left(), ground->width() - note->width() - kGap)),
                        at.bottom() + kGap);
    note->move(corner);
}

} // namespace

void showNotice(QWidget *field, const QString &text)
{
    if (!field)
        return;
    QLabel *note = noteFor(field);
    note->setText(text);
    note->setAccessibleName(text);
    place(note, field);
    note->raise();
    note->show();
}

void hideNotice(QWidget *field)
{
    if (QLabel *note = notices().value(field))
        note->hide();
}

QString noticeShown(const QWidget *field)
{
    const QLabel *note = notices().value(field);
    // isHidden() rather than isVisible(): a note counts as shown even while its screen is not on
    // display.
    return note && !note->isHidden() ? note->text() : QString();
}

} // namespace wardlyn::shell
