#pragma once

#include "records/reportlayout.h"
#include "records/reportpagination.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace wardlyn::data {
class Database;
class ReportSource;
} // namespace wardlyn::data

namespace wardlyn::records {

// One text of a laid-out page: what a label or field shows and where, in
// twips from the top left corner of the paper.
struct PageText
{
    const ReportControl *control;
    QRectF rect;
    QString text;
};

struct PageContent
{
    int page = -1;
    std::vector<PageText> texts;
};

// The installed faces that stand in for Arial where it is missing, closest
// first: they have its widths.
QStringList arialLikeFaces();

// A report over the database in two phases. Counting works out where each
// page starts from row counts alone, in steps (see step()); a page is then
// laid out on demand, reading only the rows it shows. One painter routine
// draws a page for the screen, the printer and PDF alike.
class Report
{
public:
    // Paper of the reports: US Letter, portrait, in twips.
    static constexpr int kPaperWidth = 12240;
    static constexpr int kPaperHeight = 15840;

    Report(data::Database &database, const ReportLayout &layout);
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const ReportLayout &layout() const { return m_layout; }
    static QSizeF paperSize() { return QSizeF(kPaperWidth, kPaperHeight); }

    // --- phase one: pagination
    // Takes the file as it is now. False when it cannot be read (error()).
    bool begin();
    enum class State { Counting, Complete, Failed };
    // Counts up to `rows` more rows. A caller loops on it (from the event
    // loop, to stay responsive) until it leaves Counting.
    State step(int rows);
    // Counts to the end in one go.
    State run();
    State state() const { return m_state; }
    QString error() const;
    // 0 .. 1 of the counting work done.
    double progress() const;

    // Pages that can be shown now; all of them once Complete.
    int pageCount() const;
    int parentCount() const { return m_paginator.parentCount(); }
    const Paginator &paginator() const { return m_paginator; }

    // --- phase two: one page
    // Lays out a page (0-based) that pageCount() covers, reading its rows.
    PageContent page(int index);
    // Draws a laid-out page with its top left paper corner at `origin`, at
    // `scale` device pixels per twip.
    static void paint(QPainter &painter, const PageContent &content, double scale,
                      const QPointF &origin = {});

    // What an export of the report's rows reads: the source, the columns
    // its fields show of each command, and the parents' keys as counted
    // (all of them once Complete).
    data::ReportSource &source() const { return *m_source; }
    const QStringList &parentColumns() const { return m_parentColumns; }
    const QStringList &childColumns() const { return m_childColumns; }
    const std::vector<qint64> &parentKeys() const { return m_keys; }

private:
    const ReportLayout &m_layout;
    std::unique_ptr<data::ReportSource> m_source;
    // Which pagination a page is laid out from, and its parents' keys.
    const Paginator &pagination(int page, const std::vector<qint64> **keys) const;

    Paginator m_paginator;
    std::vector<qint64> m_keys; // parent row keys in stored order
    // The first pages, ready at once from the first parents' counts while
    // the whole file is still being counted; the same pages the full count
    // gives.
    std::unique_ptr<Paginator> m_head;
    std::vector<qint64> m_headKeys;
    State m_state = State::Counting;
    QStringList m_parentColumns;
    QStringList m_childColumns;
    QVector<bool> m_parentDates; // per column: stored as a date
    QVector<bool> m_childDates;
};

// Draws a range of pages onto a printer or a PDF writer, a few at a time,
// so a long run can show its progress and be stopped.
class PageWriter
{
public:
    // Pages from .. to, 0-based and inclusive, of a report already counted.
    PageWriter(Report &report, QPagedPaintDevice &device, int from, int to);
    ~PageWriter();
    PageWriter(const PageWriter &) = delete;
    PageWriter &operator=(const PageWriter &) = delete;

    // Sets the device to the report's paper; call before the first step.
    static void preparePaper(QPagedPaintDevice &device);

    // Draws up to `pages` more pages; false once all are drawn or it failed.
    bool step(int pages);
    // Ends the output; false when the device could not be written.
    bool finish();
    int total() const { return m_to - m_from + 1; }
    int written() const { return m_next - m_from; }
    bool failed() const { return m_failed; }

private:
    Report &m_report;
    QPagedPaintDevice &m_device;
    std::unique_ptr<QPainter> m_painter;
    int m_from;
    int m_to;
    int m_next;
    bool m_failed = false;
};

} // namespace wardlyn::records
