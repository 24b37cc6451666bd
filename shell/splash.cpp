/*
 * Shows the start-up window and lets the operator on only with the right password. Start and the
 * Enter key both lead to onStartClicked(), which asks the PasswordCheck it was given. A match
 * closes the window and then calls the function from the constructor, telling it whether the
 * default password was used. Any other accepted close emits declined instead, and m_accepted is
 * what tells the two apart.
 */
#include "shell/splash.h"

#include "shell/password.h"
#include "shell/pictures.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace wardlyn::shell {

// The window flags leave a title bar without a close button, but the system can still close the
// window, which closeEvent() handles.
frmSplash::frmSplash(const PasswordCheck &password, std::function<void(bool)> onAccepted)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_password(password), m_onAccepted(std::move(onAccepted))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Wardlyn"));
    // The window deletes itself after closing, so whoever keeps a pointer to it needs one that
    // notices, as the QPointer in Session does.
    setAttribute(Qt::WA_DeleteOnClose);
    look::apply(this);

    Label1 = named(new QLabel(QStringLiteral("Wardlyn"), this), QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(
        QStringLiteral("font-size: 28pt; font-weight: bold; font-style: italic;"));

    Frame2 = named(look::frame(this, false), QStringLiteral("Frame2"));
    Label7 = named(look::asterisks(Frame2, 40), QStringLiteral("Label7"));
    Image1 = named(new QLabel(Frame2), QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // Drawn for the window's own pixel ratio: at 2 the picture has 240 x 240 pixels and still
    // takes up 120 x 120.
    Image1->setPixmap(emblemPicture(QSize(120, 120), devicePixelRatioF()));
    Label8 = named(look::asterisks(Frame2, 40), QStringLiteral("Label8"));
    auto *frameLayout = new QVBoxLayout(Frame2);
    frameLayout->addWidget(Label7);
    frameLayout->addWidget(Image1);
    frameLayout->addWidget(Label8);

    Label2 = named(new QLabel(QStringLiteral("Enter Password"), this), QStringLiteral("Label2"));
    Text1 = named(new TextField(this), QStringLiteral("Text1"));
    Text1->setPasswordEntry();

    Command1 = button(QStringLiteral("Start"), QStringLiteral("Command1"), this);
    Command1->setDefault(true);
    Command2 = button(QStringLiteral("Cancel"), QStringLiteral("Command2"), this);

    auto *entry = new QHBoxLayout;
    entry->addWidget(Label2);
    entry->addWidget(Text1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Frame2);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    // Text1 comes first in the field order and has the focus on opening.
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    Text1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &frmSplash::onStartClicked);
    connect(Command2, &QPushButton::clicked, this, &frmSplash::onCancelClicked);
    // A default button answers Enter only inside a QDialog, and this is a plain QWidget, so the
    // field's own signal is needed.
    connect(Text1, &QLineEdit::returnPressed, this, &frmSplash::onStartClicked);

    adjustSize();
    // At least 380 wide and as high as the layout asks: a hint of 300 x 420 becomes 380 x 420.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    // Needs the final size from the line above. On a free area of 1920 x 1040 a window of 380 x
    // 420 goes to (770, 310).
    if (const QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmSplash::onStartClicked()
{
    if (!m_password.matches(Text1->text())) {
        tell(QStringLiteral("Your password is wrong"));
        Text1->clear();
        Text1->setFocus();
        return;
    }
    // Has to be asked before the field is cleared, as the entry is gone afterwards.
    const bool defaultPassword = PasswordCheck::isDefault(Text1->text());
    Text1->clear();
    // A copy of its own, so the call below does not depend on the window after it has closed.
    auto accepted = m_onAccepted;
    // Set before close(), which runs closeEvent() at once; otherwise declined would go out and
    // Session would quit the program after a correct password.
    m_accepted = true;
    close();
    if (accepted)
        accepted(defaultPassword);
}

void frmSplash::onCancelClicked()
{
    // With m_accepted still false, closing is enough to emit declined.
    close();
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // A tool window ends nothing by closing; closed other than by the right
    // password, this one ends the program.
    if (event->isAccepted() && !m_accepted)
        Q_EMIT declined();
}

} // namespace wardlyn::shell
