#pragma once

#include "records/pageview.h"
#include "records/reportengine.h"

#include <QWidget>

#include <memory>

class QPrinter;
class QPushButton;

namespace wardlyn::data {
class Database;
}

namespace wardlyn::shell {
class LongWork;
class Services;
} // namespace wardlyn::shell

namespace wardlyn::records {

class PageOutput;

// The window a report is shown in: a window of its own beside the main
// window (not modal), one per report. It counts the report's pages in the
// background of the event loop, shows the first page as soon as it is
// counted, and pages, zooms, prints and saves PDF. Long work shows a
// progress bar with a Cancel button.
class ReportWindow : public QWidget
{
    Q_OBJECT
public:
    ReportWindow(data::Database &database, const ReportLayout &layout, QWidget *owner);
    ~ReportWindow() override;

    // Shows the report's window over `owner`, reading the file as it is now;
    // a window already open for it is brought to the front and read anew.
    static ReportWindow *showReport(data::Database &database, const ReportLayout &layout,
                                    QWidget *owner);

    Report &report() const { return *m_report; }
    // The page shown, 0-based.
    int currentPage() const { return m_page; }
    bool isBusy() const;
    void goToPage(int page);

    using Zoom = PageView::Zoom;
    void setZoom(Zoom zoom, int percent = 100);
    // The first call shows the page at the zoom the operator chose last in
    // any report window, as the settings hold it; from then on each zoom
    // chosen here is kept there.
    void rememberZoom(shell::Services &services);
    // Device pixels per twip of the page as shown.
    double scale() const;

    // What Save as PDF... and Print... do once the operator has answered
    // their dialogs: pages from .. to (0-based, inclusive) in steps.
    void savePdf(const QString &path, int from = 0, int to = -1);
    void print(std::unique_ptr<QPrinter> printer, int from = 0, int to = -1);

public Q_SLOTS:
    void reload();
    void cancelWork();

Q_SIGNALS:
    // Long work (counting, PDF, printing) ended, done or cancelled.
    void workFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onPrintClicked();
    void onPdfClicked();

private:
    enum class Work { None, Counting, Writing };
    void createControls();
    void layOut();
    void connectSignals();
    void goToLast();
    void onCounted(bool completed);
    void startWriting(const QString &what, std::unique_ptr<PageOutput> output);
    void endWriting(bool completed);
    void showPage();
    void updateControls();

    data::Database &m_db;
    const ReportLayout &m_layout;
    std::unique_ptr<Report> m_report;
    int m_page = 0;
    bool m_goToLast = false;
    bool m_countStopped = false;
    bool m_zoomRemembered = false;
    Work m_work = Work::None;
    std::unique_ptr<PageOutput> m_output;

    PageNavigator *m_navigator;
    ZoomBar *m_zoomBar;
    QPushButton *m_printButton;
    QPushButton *m_pdfButton;
    PageView *m_view;
    shell::LongWork *m_longWork;
};

} // namespace wardlyn::records
