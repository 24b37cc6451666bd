/*
 * Ties the main window's menu item names to the actions that open screens and report windows. Each
 * action works on the host handed to it, so a screen is fetched when its lambda runs, not while
 * the routes are being connected. Three screens are also registered by name, which lets other
 * subsystems reach them without including their headers.
 */
#include "shell/menuroutes.h"

#include "beds/availability.h"
#include "beds/bedboard.h"
#include "billing/dischargebill.h"
#include "billing/testtransaction.h"
#include "billing/treatmentbill.h"
#include "contacts/contact.h"
#include "movement/admissionint.h"
#include "movement/dischargeint.h"
#include "movement/transferint.h"
#include "records/oldrecord.h"
#include "records/reportlayout.h"
#include "records/reportwindow.h"
#include "shell/infoscreens.h"
#include "shell/record.h"
#include "toolkit/screen.h"

namespace wardlyn::shell {

// The record must outlive its routes, since the report actions keep a reference to it as the owner
// of their windows. A registered factory uses get and leaves showing the screen to its caller,
// whereas most menu routes call show.
void connectMenuRoutes(Record &record)
{
    // Screens that a screen of another subsystem shows without including it.
    record.host().registerScreen(QStringLiteral("TreatmentBill"),
                                 [](ScreenHost &h) { return h.get<billing::TreatmentBill>(); });
    // The bed board hands over to the record lookup and the admission screen.
    record.host().registerScreen(QStringLiteral("Oldrecord"),
                                 [](ScreenHost &h) { return h.get<records::Oldrecord>(); });
    record.host().registerScreen(QStringLiteral("AdmissionInt"),
                                 [](ScreenHost &h) { return h.get<movement::AdmissionInt>(); });
    record.route(QStringLiteral("mnuAvailable"),
                 [](ScreenHost &h) { h.show<beds::Availability>(); });
    record.route(QStringLiteral("mnuBedBoard"), [](ScreenHost &h) { h.show<beds::BedBoard>(); });
    record.route(QStringLiteral("mnuFaculies"), [](ScreenHost &h) { h.show<Faculty>(); });
    record.route(QStringLiteral("mnuFacilities"), [](ScreenHost &h) { h.show<Facilities>(); });
    record.route(QStringLiteral("mnuContact"), [](ScreenHost &h) { h.show<contacts::Contact>(); });
    record.route(QStringLiteral("mnuAdInt"),
                 [](ScreenHost &h) { h.show<movement::AdmissionInt>(); });
    record.route(QStringLiteral("mnuDisInt"),
                 [](ScreenHost &h) { h.show<movement::DischargeInt>(); });
    // This route has no show of its own: it fetches the screen with get and starts it through
    // enterFindMode.
    record.route(QStringLiteral("mnuTransInt"),
                 [](ScreenHost &h) { h.get<movement::TransferInt>()->enterFindMode(); });
    record.route(QStringLiteral("mnuOther"),
                 [](ScreenHost &h) { h.show<billing::TestTransaction>(); });
    record.route(QStringLiteral("tbill"), [](ScreenHost &h) { h.show<billing::TreatmentBill>(); });
    record.route(QStringLiteral("mnuDisBill"),
                 [](ScreenHost &h) { h.show<billing::DischargeBill>(); });
    record.route(QStringLiteral("mnuRecord"), [](ScreenHost &h) { h.show<records::Oldrecord>(); });
    record.route(QStringLiteral("mnuHelp"), [](ScreenHost &h) { h.show<Help>(); });
    // The reports open in windows of their own beside the main window.
    const auto report = [&record](const records::ReportLayout &layout) {
        // The layout is captured by reference, and ReportWindow keeps a reference as well, so the
        // dataReport functions must return objects that outlive the routes and the windows.
        // Choosing a report again may give back the window already open, so rememberZoom can run
        // more than once on one window.
        return [&record, &layout](ScreenHost &h) {
            records::ReportWindow::showReport(h.database(), layout, &record)
                ->rememberZoom(h.services());
        };
    };
    record.route(QStringLiteral("Report1"), report(records::dataReport1()));
    record.route(QStringLiteral("Report2"), report(records::dataReport2()));
    record.route(QStringLiteral("ptransaction"), report(records::dataReport3()));
}

} // namespace wardlyn::shell
