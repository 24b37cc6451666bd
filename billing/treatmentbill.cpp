#include "billing/treatmentbill.h"

namespace wardlyn::billing {

TreatmentBill::TreatmentBill(shell::ScreenHost &host) : shell::Screen(host)
{
    setObjectName(QStringLiteral("TreatmentBill"));
}

TreatmentBill::~TreatmentBill() = default;

void TreatmentBill::load()
{
    setCaption(QStringLiteral("TreatmentBill"));
}

} // namespace wardlyn::billing
