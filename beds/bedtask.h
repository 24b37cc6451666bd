#pragma once

#include "data/occupancy.h"

#include <QString>

#include <functional>

namespace wardlyn::beds {

// Why a reservation screen is shown on a bed, and so what the file must
// hold for its flag to be written. The rule is checked inside the flag's own
// write, so no other screen, desk or program can slip between the check and
// the write.
struct BedTask
{
    enum class Kind {
        // Only the flag: set while the bed still holds what the screen read.
        Flag,
        // A patient comes into the bed (an admission, a transfer's to-bed):
        // reserved only from vacant, and only while it is nobody's bed.
        Incoming,
        // The patient leaves the bed (a transfer's from-bed, a discharge):
        // released only while it is his current bed and nobody else's.
        Leaving,
        // An admission given up: the bed reserved for it is freed only while
        // it is nobody's bed, and only when this program reserved it (or it
        // reads vacant already).
        GivenUp,
        // A discharge given up: the patient's own bed is reserved for him
        // again, only while it is still his current bed and nobody else's.
        BackToOwn,
    };
    Kind kind = Kind::Flag;
    QString patientId; // Leaving, BackToOwn: whose bed it is
    bool ours = false; // GivenUp: this program's write reserved the bed
    // Told once the flag is written for the task (true), or when the file
    // refused it and the screen let the bed go (false).
    std::function<void(bool written)> done;
};

// The refusal, in the operator's words, of writing the task's flag on the
// bed as the file holds it now; empty when the write may go ahead.
// `written`: this screen has already written the flag for the task, so
// finding it set is no sign of another program.
QString refusal(data::Occupancy &occupancy, const BedTask &task, const data::Occupancy::Place &bed,
                bool written);

} // namespace wardlyn::beds
