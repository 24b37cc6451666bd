#pragma once

#include "beds/reservation.h"
#include "movement/ledger.h"
#include "toolkit/screen.h"

#include <QMetaObject>

namespace wardlyn::movement {

// Shows the reservation screen R (Reservation or Reservation2) on a bed once
// the event that asked for it is over. Asked from a field that loses the
// focus to a click, the click first ends where the operator made it; the
// bed's screen then takes the focus and keeps it until its flag is set.
template <class R> void showBedScreen(shell::ScreenHost &host, const Bed &bed, beds::BedTask task)
{
    QMetaObject::invokeMethod(
        &host,
        [&host, bed, task = std::move(task)] {
            host.get<R>()->showOnBed(bed.code, bed.number, task);
        },
        Qt::QueuedConnection);
}

} // namespace wardlyn::movement
