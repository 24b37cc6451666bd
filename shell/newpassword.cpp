/*
 * Lets the operator replace the default start-up password in a modal dialog. The two entries are
 * taken out of the fields, checked by PasswordCheck::refusal and compared, and only then handed to
 * PasswordCheck::change, which stores the hash through the same Settings object. A refused or
 * failed attempt leaves the dialog open with empty fields; success or Later closes it.
 */
#include "shell/newpassword.h"

#include "shell/password.h"
#include "shell/settings.h"
#include "shell/terminal.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wardlyn::shell {

// The password check and the settings are kept by reference and must outlive the dialog. Since it
// deletes itself on closing, create it with new and do not use the pointer afterwards. The window
// flags ask for a title but no close button.
frmNewPassword::frmNewPassword(PasswordCheck &password, Settings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_password(password), m_settings(settings)
{
    setObjectName(QStringLiteral("frmNewPassword"));
    setWindowTitle(QStringLiteral("Wardlyn"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    look::apply(this);

    Label1 = named(new QLabel(QStringLiteral("The start-up password is still the default one, "
                                             "the same in every installation of the program: "
                                             "anyone who knows it can open the patient records. "
                                             "Set a password of your own now, of at least %1 "
                                             "characters.")
                                  .arg(PasswordCheck::kMinimumLength),
                              this),
                   QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = named(new QLabel(QStringLiteral("New password"), this), QStringLiteral("Label2"));
    Text1 = named(new TextField(this), QStringLiteral("Text1"));
    Text1->setPasswordEntry();
    Label3 = named(new QLabel(QStringLiteral("Type it again"), this), QStringLiteral("Label3"));
    Text2 = named(new TextField(this), QStringLiteral("Text2"));
    Text2->setPasswordEntry();
    Label2->setBuddy(Text1);
    Label3->setBuddy(Text2);
    Command1 = button(QStringLiteral("Change"), QStringLiteral("Command1"), this);
    Command1->setDefault(true);
    Command2 = button(QStringLiteral("Later"), QStringLiteral("Command2"), this);

    auto *fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(Text2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Command2);
    Text1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &frmNewPassword::onChangeClicked);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // The width is fixed first so that adjustSize works out the height the wrapped text of Label1
    // needs at 420 pixels.
    setFixedWidth(420);
    adjustSize();
}

frmNewPassword::~frmNewPassword()
{
    // The fields are child widgets, which the base class deletes after this body, so they can
    // still be used here. This covers leaving with Later, when onChangeClicked has not emptied
    // them.
    Text1->clear();
    Text2->clear();
}

void frmNewPassword::onChangeClicked()
{
    QString first = Text1->text();
    QString second = Text2->text();
    Text1->clear();
    Text2->clear();
    QString problem = PasswordCheck::refusal(first);
    // Each test runs only while no problem is found, so the first one decides the message: an
    // empty first entry with x as the second is reported as missing, not as different, and change
    // is not reached.
    if (problem.isEmpty() && first != second)
        problem = QStringLiteral("The two entries differ; nothing was changed.");
    if (problem.isEmpty() && !m_password.change(first, m_settings))
        problem = QStringLiteral("The settings file %1 cannot be written; nothing was changed.")
                      .arg(QDir::toNativeSeparators(m_settings.fileName()));
    // Both copies are wiped on success and failure alike, before a message is shown.
    wipe(first);
    wipe(second);
    if (!problem.isEmpty()) {
        tell(problem);
        Text1->setFocus();
        return;
    }
    tell(QStringLiteral("The start-up password has been changed in %1.")
             .arg(QDir::toNativeSeparators(m_settings.fileName())));
    accept();
}

} // namespace wardlyn::shell
