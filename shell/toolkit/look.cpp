/*
 * Gives screens their colours, borders and fonts. apply() puts a palette and one style sheet on a
 * screen; the sheet finds frames and titles through dynamic properties, which frame() and title()
 * set on the widgets they make. A property name changed on one side only would silently lose its
 * styling.
 */
#include "shell/toolkit/look.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace wardlyn::shell::look {

namespace {

QString rgb(const QColor &c)
{
    // Style sheets take colours as text; the alpha channel is dropped.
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
                                         "background: %3; border: 1px solid rgb(160, 120, 90); }")
                              .arg(rgb(kFrame), rgb(kButton), rgb(kLocked)));
}

QLabel *title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("wardlynTitle", true);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    // The same 12 point bold as the sheet's title rule, so a title has it even under a parent that
    // no sheet reaches.
    f.setPointSizeF(12);
    label->setFont(f);
    return label;
}

QLabel *asterisks(QWidget *parent, int count)
{
    auto *label = new QLabel(QString(count, QLatin1Char('*')), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame *frame(QWidget *parent, bool border)
{
    auto *f = new QFrame(parent);
    // Both properties are set before the frame is first shown, because a style sheet does not look
    // again when a property changes later. With border false only the background rule matches,
    // since the border rule asks for both to be "true".
    f->setProperty("wardlynFrame", true);
    f->setProperty("wardlynBorder", border);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, kFrame);
    f->setPalette(p);
    return f;
}

} // namespace wardlyn::shell::look
