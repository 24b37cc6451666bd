#include "billing/lookups.h"
#include "billing/payments.h"
#include "billing/testtransaction.h"
#include "data/textnumbers.h"
#include "toolkit/controls.h"
#include "toolkit/datacontrol.h"
#include "toolkit/fieldlimits.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/look.h"
#include "toolkit/messages.h"
#include "toolkit/modes.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The update panel of the test transaction screen: a later payment against
// a stored test row, found by patient ID and treatment number.
namespace wardlyn::billing {

using shell::Keys;

void TestTransaction::createPanel()
{
    using shell::button;
    m_panel = shell::named(new QWidget(this), QStringLiteral("UpdatePanel"));
    Frame3 = shell::named(shell::look::frame(m_panel), QStringLiteral("Frame3"));
    shell::Form payment(Frame3);
    Text9 = payment.row<shell::TextField>({"Your received amount is", "Text9", {}, Keys::Digits});
    Text12 = payment.row<shell::TextField>({"Your balance is", "Text12", {}, Keys::Digits});
    Text13 = payment.row<shell::TextField>({"Now you are paying", "Text13", {}, Keys::Amount});
    Text13->setMaxLength(kAmountDigits);
    Text9->setLocked(true);
    Text12->setLocked(true);
    Command7 = button(QStringLiteral("Save"), QStringLiteral("Command7"), Frame3);
    Command8 = button(QStringLiteral("Cancel"), QStringLiteral("Command8"), Frame3);
    auto *paymentButtons = new QHBoxLayout;
    paymentButtons->addWidget(Command7);
    paymentButtons->addWidget(Command8);
    auto *paymentLayout = new QVBoxLayout(Frame3);
    paymentLayout->addLayout(payment.layout());
    paymentLayout->addLayout(paymentButtons);
    paymentLayout->addStretch();

    // The find frame lies over the payment frame, in the same place.
    Frame2 = shell::named(shell::look::frame(m_panel), QStringLiteral("Frame2"));
    shell::Form find(Frame2);
    Text11 = find.row<shell::TextField>({"PatientID ", "Text11", {}, Keys::Digits});
    Text10 = find.row<shell::TextField>({"TreatNo", "Text10", {}, Keys::Digits});
    shell::limitToColumn(Text11, QStringLiteral("TestTransaction"), QStringLiteral("PatientID"));
    shell::limitToColumn(Text10, QStringLiteral("TestTransaction"), QStringLiteral("TreatNo"));
    Command6 = button(QStringLiteral("Find"), QStringLiteral("Command6"), Frame2);
    setTabOrder(Text10, Command6);
    // Told apart from the entry's own fields of the same labels.
    shell::nameFor(Text11, QStringLiteral("PatientID to find"));
    shell::nameFor(Text10, QStringLiteral("TreatNo to find"));
    auto *heading = new QLabel(QStringLiteral("Which record you want to update?"), Frame2);
    heading->setWordWrap(true);
    auto *findLayout = new QVBoxLayout(Frame2);
    findLayout->addWidget(heading);
    findLayout->addLayout(find.layout());
    findLayout->addWidget(Command6, 0, Qt::AlignHCenter);
    findLayout->addStretch();

    Command9 = button(QStringLiteral("End"), QStringLiteral("Command9"), m_panel);
}

void TestTransaction::onUpdateClicked()
{
    setWidthTwips(kWide);
    m_modes->enter(Mode::Search);
    Text11->clear();
    Text10->clear();
    Text11->setFocus();
}

void TestTransaction::onUpdatePatientIdLostFocus()
{
    if (!m_modes->in(Mode::Search) || Text11->text().isEmpty())
        return;
    if (admissionOf(*m_admissions, Text11->text()) == Admission::Discharged) {
        shell::tell(QStringLiteral("Patient with this ID is already discharged."));
        Text11->clear();
        shell::focus::refocus(Text11);
        return;
    }
    if (QApplication::focusWidget() != Command6 && QApplication::focusWidget() != Command9)
        shell::focus::refocus(Text10);
}

void TestTransaction::onFindClicked()
{
    if (shell::anyEmpty({Text10, Text11})) {
        shell::tell(QStringLiteral("PatientID and TreatmentNo is neccessary for search"));
        Text11->setFocus();
        return;
    }
    if (!findTestRow(Data1->recordset(), Text11->text(), Text10->text())) {
        shell::tell(QStringLiteral(" No record found, Please check your entry"));
        Text10->clear();
        Text11->clear();
        Text11->setFocus();
        reopenAll();
        return;
    }
    if (Text6->text() == QLatin1String("0") ||
        data::numericValue(balanceOf(Text4->text(), Text5->text())) <= 0) {
        shell::tell(QStringLiteral("Patient has paid all the charge"));
        reopenAll();
        closePanel(kPaidNarrow);
        return;
    }
    // What the row still shows as its balance was paid with the treatment
    // bill; taking it here would charge the patient twice.
    if (billSettled(*m_bills, Text11->text())) {
        shell::tell(settledPaymentMessage());
        reopenAll();
        closePanel(kPaidNarrow);
        return;
    }
    m_modes->enter(Mode::Payment);
    Text13->clear();
    Text13->setFocus();
    const LaterPayment shown = applyLaterPayment(Text4->text(), Text5->text(), QString());
    Text9->setText(Text5->text());
    Text12->setText(shown.balance);
    Data1->edit();
}

void TestTransaction::onPayingLostFocus()
{
    if (!m_modes->in(Mode::Payment) && !m_modes->in(Mode::PaymentReady))
        return;
    // Worked out from the row as stored: leaving the box again with the same
    // amount shows the same figures, never a second reduction.
    const LaterPayment p = applyLaterPayment(Text4->text(), Text5->text(), Text13->text());
    switch (p.outcome) {
    case LaterPayment::Nothing:
        return;
    case LaterPayment::MoreThanBalance:
    case LaterPayment::Negative:
        shell::tell(p.outcome == LaterPayment::Negative
                        ? QStringLiteral("Please type the amount in digits.")
                        : QStringLiteral("Amount more than balance is not acceptable"));
        Text13->clear();
        Text9->setText(Text5->text());
        Text12->setText(p.balance);
        m_modes->enter(Mode::Payment);
        shell::focus::refocus(Text13);
        return;
    case LaterPayment::Accepted:
        break;
    }
    Text9->setText(p.received);
    Text12->setText(p.balance);
    m_modes->enter(Mode::PaymentReady);
    shell::focus::refocus(Command7);
}

void TestTransaction::onPaymentSaveClicked()
{
    // The figures are worked out again from the stored row and the amount,
    // so the row written always has Balance = Charge - Received.
    const LaterPayment p = applyLaterPayment(Text4->text(), Text5->text(), Text13->text());
    if (p.outcome != LaterPayment::Accepted) {
        onPayingLostFocus();
        return;
    }
    // The row as found, shown again when the store refuses the payment, so
    // that a second Save takes the amount once.
    const QString date = Text1->text(), balance = Text6->text(), received = Text5->text();
    Text1->setText(data::todayShown());
    Text6->setText(p.balance);
    Text5->setText(p.received);
    if (!write()) {
        Text1->setText(date);
        Text6->setText(balance);
        Text5->setText(received);
        return;
    }
    closePanel(kNarrow);
    showTestBill();
    hideScreen();
}

void TestTransaction::onPaymentCancelClicked()
{
    Text13->setFocus();
    Text9->setText(Text5->text());
    Text12->setText(balanceOf(Text4->text(), Text5->text()));
    Text13->clear();
    m_modes->enter(Mode::Payment);
}

void TestTransaction::onPanelEndClicked()
{
    closePanel(kNarrow);
    // Drops an open edit of a found row without writing it.
    Data1->cancel();
    reopenAll();
}

void TestTransaction::closePanel(int widthTwips)
{
    setWidthTwips(widthTwips);
    m_modes->enter(Mode::Idle);
    Command1->setFocus();
}

} // namespace wardlyn::billing
