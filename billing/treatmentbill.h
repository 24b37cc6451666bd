#pragma once

#include "shell/toolkit/screen.h"

namespace wardlyn::billing {

// The treatment bill: the sum of a patient's test charges, payments and
// balances, written once per patient to TreatBill.
class TreatmentBill : public shell::Screen
{
    Q_OBJECT
public:
    explicit TreatmentBill(shell::ScreenHost &host);
    ~TreatmentBill() override;

protected:
    void load() override;
};

} // namespace wardlyn::billing
