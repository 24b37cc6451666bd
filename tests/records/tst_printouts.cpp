// The printouts: the shared frame (header, title, fields, no title bar,
// centred), the fields of each printout, closing by a key that produces a
// character, one window per printout, and the right-click Print / Save as PDF.
#include "records/printouts.h"
#include "shell/record.h"
#include "toolkit/messages.h"
#include "toolkit/savepath.h"
#include "toolkit/twips.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace wardlyn;
using namespace wardlyn::records;

namespace {

// Checks five printouts as windows, as forms with fields and as printed documents. Data tables
// name a printout by a number, openKind() turns that into a live window, and the small helpers
// below walk its child widgets or read a finished PDF with command-line tools. Printout keeps one
// open window per class, so a window left behind would be handed to the next test; cleanup()
// closes them all. A key or the window manager hides a printout at once and deletes it later, so
// tests that expect it gone call flushDeletes() first, while closeAll() destroys at once.
enum Kind { Admission, Discharge, TestBill, TreatmentBill, DischargeBill };

// Takes an int because the data tables store the kind as one. A printout of that class that is
// already open is returned as it stands, so a test gets an empty one only if none was left open. A
// number outside the enum gives nullptr.
Printout *openKind(int kind)
{
    switch (kind) {
    case Admission:
        return Printout::open<Form1oo>();
    case Discharge:
        return Printout::open<Form2oo>();
    case TestBill:
        return Printout::open<Form3oo>();
    case TreatmentBill:
        return Printout::open<Form4oo>();
    case DischargeBill:
        return Printout::open<Form5oo>();
    }
    return nullptr;
}

// The search goes by object name through all levels, so fields inside the frame are found too; an
// unknown name gives nullptr. The result is a plain QWidget because a field can be a line edit, a
// memo or a list, and callers cast it when they need to know which.
QWidget *field(Printout *p, const QString &control)
{
    return p->findChild<QWidget *>(control);
}

// The label whose buddy is the field, or nullptr.
QLabel *labelOf(Printout *p, QWidget *field)
{
    for (QLabel *label : p->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label;
    }
    return nullptr;
}

// Being one of these three widget classes is what makes a child a field here. Labels, frames,
// viewports and scroll bars are passed over. A new kind of field has to be added to this test, or
// the checks that loop over the fields will not see it.
QList<QWidget *> fieldsOf(Printout *p)
{
    QList<QWidget *> fields;
    for (QWidget *w : p->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
            qobject_cast<QListWidget *>(w))
            fields << w;
    }
    return fields;
}

// Runs the deferred deletes, so a closed printout is really gone.
void flushDeletes()
{
    // Deferred deletes wait for an event loop to come round, which does not happen inside a
    // running test, and processEvents() alone does not promise to deliver them. They are therefore
    // sent by name, with nullptr standing for every receiver; the call after it handles whatever
    // events the deletions leave behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Text of a PDF through pdftotext (poppler-utils, which the install script
// installs); a null string when the tool is missing, which the tests report
// as a failure rather than pass over.
QString pdfText(const QString &path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QProcess process;
    // The last argument makes the tool write to standard output, so no text file is needed.
    // -layout keeps words of one line of the slip together on one line of text, padded with
    // spaces.
    process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A timeout of 30 seconds or a bad exit code gives this marker and not a null string. The
    // caller's check for a missing tool then passes, and its search for the title fails with the
    // marker in the message, which tells the two cases apart.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<text extraction failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pictures a PDF holds (pdfimages -list: two heading lines, then one
// line per picture); -1 when the tool is missing or fails.
int pdfPictures(const QString &path)
{
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (pdfimages.isEmpty())
        return -1;
    QProcess process;
    process.start(pdfimages, {QStringLiteral("-list"), path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    // Trimming drops the final line break, which would otherwise give one empty line too many. A
    // PDF without pictures leaves the two heading lines, 2 - 2 = 0; one picture makes it 3 - 2 =
    // 1.
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    return int(lines.size()) - 2;
}

constexpr const char *kNoPoppler = "pdftotext and pdfimages (poppler-utils, which "
                                   "scripts/install-deps.sh installs) read the PDF";

} // namespace

// Most tests open printouts directly, without a main window. The ones that need the main window or
// the end of a session call startProgram() and stopProgram() themselves, as no init() does it for
// them.
class PrintoutsTest : public test::GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // closeAll() deals with the printouts still open. Those a test closed by a key may still
        // be waiting for their deferred delete, so flushDeletes() follows. The empty responder
        // keeps one set during a test from staying in force for the next.
        Printout::closeAll();
        flushDeletes();
        shell::setResponder({});
    }

    void frame_data();
    void frame();
    void fields_data();
    void fields();
    // The tests that run once per printout borrow the five rows of frame_data() and fetch just the
    // columns they use. Renaming a column there therefore affects them as well.
    void labelsFit_data() { frame_data(); }
    void labelsFit();
    void textRoundTrip_data() { frame_data(); }
    void textRoundTrip();
    void longTextIsSetSmallerToFit();
    void longValuesWrapOrEndWithAnEllipsis();
    void listsAreReplaced();
    void unknownControl();

    void closingKeys_data();
    void closingKeys();
    void keysWithoutCharacter_data();
    void keysWithoutCharacter();

    void openGivesOneWindowPerPrintout();
    void staysAboveTheWindowItCameFrom_data();
    void staysAboveTheWindowItCameFrom();
    void closeAllDestroysEveryPrintout();
    void windowManagerCloseIsLikeAKey();
    void exitOfTheProgramClosesPrintouts();

    void contextMenuIsNoKey();
    void savePdfWritesTheSlip_data() { frame_data(); }
    void savePdfWritesTheSlip();
    void savePdfToUnwritablePathIsTold_data();
    void savePdfToUnwritablePathIsTold();
    void savePdfProposesTitlePatientAndDate_data();
    void savePdfProposesTitlePatientAndDate();
    void printWritesTheSlip_data() { frame_data(); }
    void printWritesTheSlip();
    void failingPrintIsTold();
};

void PrintoutsTest::frame_data()
{
    // Sizes are given in twips, 1440 to the inch, and turned into pixels by the test, so the table
    // holds for any screen resolution.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<QString>("title");
    QTest::addRow("admission") << int(Admission) << "Form1oo" << 7380 << 6210
                               << "Admission Intimation";
    QTest::addRow("discharge") << int(Discharge) << "Form2oo" << 7500 << 7530
                               << "Discharge Intimation";
    QTest::addRow("test bill") << int(TestBill) << "Form3oo" << 5175 << 6570
                               << "Test Transaction Bill";
    QTest::addRow("treatment bill")
        << int(TreatmentBill) << "Form4oo" << 5760 << 6525 << "Final Treatment Bill";
    QTest::addRow("discharge bill")
        << int(DischargeBill) << "Form5oo" << 5280 << 6285 << "Final Bill";
}

void PrintoutsTest::frame()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(QString, title);

    Printout *p = openKind(kind);
    QVERIFY(p);
    QCOMPARE(p->objectName(), name);
    // The meta object gives the class name with its namespaces. If a form class left out Q_OBJECT,
    // the name of its base would come back here, so the check also guards that macro.
    QCOMPARE(p->metaObject()->className(), qPrintable("wardlyn::records::" + name));

    // A window of its own, without title bar, of its fixed size, shown and
    // centred on the screen.
    QVERIFY(p->isWindow());
    QVERIFY(!p->parentWidget());
    QVERIFY(p->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(p->windowTitle().isEmpty());
    QVERIFY(p->isVisible());
    QVERIFY(!p->isModal());
    // At 96 dots to the inch a pixel is 1440 / 96 = 15 twips, so the admission slip of 7380 by
    // 6210 twips has to measure 492 by 414 pixels.
    QCOMPARE(p->size(),
             QSize(shell::twipsToPixelsX(widthTwips, p), shell::twipsToPixelsY(heightTwips, p)));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(p->minimumSize(), p->maximumSize());
    const QRect screen = p->screen()->availableGeometry();
    QVERIFY(screen.contains(p->frameGeometry()));
    // One pixel of play is needed because a leftover width need not divide by two. A slip 345
    // pixels wide on a screen of 1920 leaves 1575, which cannot be shared evenly between both
    // sides.
    QVERIFY(qAbs(p->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(p->geometry().center().y() - screen.center().y()) <= 1);

    // Hospital name (bold 12 point) over the town (regular), centred above
    // the frame; the title (bold 12 point) and the asterisks inside it.
    auto *hospital = p->findChild<QLabel *>(QStringLiteral("HospitalName"));
    auto *town = p->findChild<QLabel *>(QStringLiteral("HospitalTown"));
    auto *frame = p->findChild<QFrame *>(QStringLiteral("Frame1"));
    QVERIFY(hospital && town && frame);
    QCOMPARE(hospital->text(), QStringLiteral("Corvanne Hospital"));
    QCOMPARE(town->text(), QStringLiteral("Tarrowby 100001"));
    QVERIFY(hospital->font().bold());
    QCOMPARE(hospital->font().pointSizeF(), 12.0);
    QVERIFY(!town->font().bold());
    // Both headers have to be direct children of the printout. Their geometry is then in the
    // printout's coordinates and can be compared with its rect() and with the frame.
    for (QLabel *header : {hospital, town}) {
        QCOMPARE(header->parentWidget(), p);
        QVERIFY(header->alignment().testFlag(Qt::AlignHCenter));
        QVERIFY(qAbs(header->geometry().center().x() - p->rect().center().x()) <= 1);
        QVERIFY(header->geometry().bottom() < frame->geometry().top());
    }
    QVERIFY(hospital->geometry().bottom() <= town->geometry().top());
    QVERIFY(p->rect().contains(frame->geometry()));

    QLabel *titleLabel = nullptr;
    QLabel *stars = nullptr;
    // The title and the asterisks are found by what they say, not by object name. The test for an
    // empty text matters: an empty label has 0 asterisks in 0 characters and would otherwise pass
    // as the row of stars.
    for (QLabel *label : frame->findChildren<QLabel *>()) {
        if (label->text() == title)
            titleLabel = label;
        else if (!label->text().isEmpty() &&
                 label->text().count(QLatin1Char('*')) == label->text().size())
            stars = label;
    }
    QVERIFY2(titleLabel, "no title in the frame");
    QVERIFY(stars);
    QCOMPARE(p->title(), title);
    QVERIFY(titleLabel->font().bold());
    QCOMPARE(titleLabel->font().pointSizeF(), 12.0);
    QVERIFY(titleLabel->alignment().testFlag(Qt::AlignHCenter));
    // The title lies inside the frame, so its position is measured against the frame's own rect()
    // and not against the window as the headers are.
    QVERIFY(qAbs(titleLabel->geometry().center().x() - frame->rect().center().x()) <= 1);
    QVERIFY(titleLabel->geometry().bottom() <= stars->geometry().top());

    // The fields: below the asterisks, inside the frame, white, borderless
    // text boxes (lists keep their plain border); nothing can be typed.
    for (QWidget *f : fieldsOf(p)) {
        QVERIFY2(frame->rect().contains(f->geometry()), qPrintable(f->objectName()));
        QVERIFY2(f->geometry().top() > stars->geometry().bottom(), qPrintable(f->objectName()));
        if (auto *line = qobject_cast<QLineEdit *>(f)) {
            QVERIFY(line->isReadOnly());
            QVERIFY(!line->hasFrame());
        } else if (auto *box = qobject_cast<QPlainTextEdit *>(f)) {
            QVERIFY(box->isReadOnly());
            QCOMPARE(box->frameShape(), QFrame::NoFrame);
        }
        const QImage look = f->grab().toImage();
        // A list is sampled in its middle because its border takes up the edge, a text field next
        // to its corner. The printout has just been opened and nothing was filled in, so no text
        // lies under either point.
        const QPoint inside = qobject_cast<QListWidget *>(f)
                                  ? QPoint(look.width() / 2, look.height() / 2)
                                  : QPoint(1, 1);
        QCOMPARE(look.pixelColor(inside), QColor(Qt::white));
    }
}

void PrintoutsTest::fields_data()
{
    // Each field as "control=label"; a field without label has none.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("lists");
    // The order within a row does not matter. The lists are kept apart from the text fields
    // because the test expects another widget class for them.
    QTest::addRow("admission") << int(Admission) << QStringList{"Text6=Date",
                                                                "Text3=Patient ID",
                                                                "Text10_0=Gender:",
                                                                "Text5=Name",
                                                                "Text8=Age",
                                                                "Text4=Address",
                                                                "Text1=Status Of Entry",
                                                                "Text7=Phone No",
                                                                "Text2=Bed Code",
                                                                "Text9=Bed No"}
                               << QStringList{};
    QTest::addRow("discharge") << int(Discharge)
                               << QStringList{"Text1=On Date",
                                              "Text2=Patient ID",
                                              "Text3=Name",
                                              "Text4=Age",
                                              "Text5=Address",
                                              "Text6=Phone No",
                                              "Text10=From Bed",
                                              "Text11=",
                                              "Text7=Status Of Patient At Discharge Time",
                                              "Text8=Status Of Entry"}
                               << QStringList{};
    QTest::addRow("test bill") << int(TestBill)
                               << QStringList{"Text1=Date",           "Text2=Patient ID",
                                              "Text8=TreatNo",        "Text7=Ref Doctor",
                                              "Text9=Treatment/Test", "Text3=Specification",
                                              "Text4=Charge",         "Text5=Received",
                                              "Text6=Balance"}
                               << QStringList{};
    QTest::addRow("treatment bill")
        << int(TreatmentBill)
        << QStringList{"Text1=Date", "Text2=PatientID", "Text3=", "Text4=", "Text5=", "Text6=Paid"}
        << QStringList{"List1=Treatment", "List2=Charge", "List3=Received", "List4=Balance"};
    QTest::addRow("discharge bill")
        << int(DischargeBill)
        << QStringList{"Text2=Date", "Text1=Bill No", "Text3=Patient ID", "Text4=Total",
                       "Text11=Recieved"}
        << QStringList{"List1=Transaction", "List2=", "List3="};
}

void PrintoutsTest::fields()
{
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, lists);

    Printout *p = openKind(kind);
    // The count catches a field that the table does not know, and the loop below catches one that
    // is missing. Together they make the table the exact set of fields, so a new field on a slip
    // needs a new entry.
    QCOMPARE(fieldsOf(p).size(), texts.size() + lists.size());
    for (const QString &entry : texts + lists) {
        // The first section is the text before the equals sign and the second everything after it.
        // "Text10_0=Gender:" gives "Text10_0" and "Gender:", while "Text11=" gives "Text11" and an
        // empty label, which means that no label may belong to the field.
        const QString control = entry.section(QLatin1Char('='), 0, 0);
        const QString label = entry.section(QLatin1Char('='), 1);
        QWidget *f = field(p, control);
        QVERIFY2(f, qPrintable(control));
        if (lists.contains(entry))
            QVERIFY2(qobject_cast<QListWidget *>(f), qPrintable(control));
        else
            QVERIFY2(qobject_cast<QLineEdit *>(f) || qobject_cast<QPlainTextEdit *>(f),
                     qPrintable(control));
        QLabel *l = labelOf(p, f);
        if (label.isEmpty()) {
            QVERIFY2(!l, qPrintable(control + " has a label"));
            continue;
        }
        QVERIFY2(l, qPrintable(control + " has no label"));
        QCOMPARE(l->text(), label);
        QVERIFY(l->isVisible());
        // Beside the field on its left, or above it.
        const QRect lr = l->geometry();
        const QRect fr = f->geometry();
        QVERIFY2((lr.right() < fr.left() && lr.top() == fr.top()) ||
                     (lr.bottom() < fr.top() && lr.left() == fr.left()),
                 qPrintable(control));
    }

    // Text boxes of several lines where the printout shows several lines.
    const QStringList memos = kind == Admission   ? QStringList{"Text4"}
                              : kind == Discharge ? QStringList{"Text5", "Text7"}
                              : kind == TestBill  ? QStringList{"Text3"}
                                                  : QStringList{};
    // The first loop refuses a memo that is not listed for this kind, the second a listed one that
    // is missing or is a single-line box. For the two kinds not named above, the list is empty and
    // any memo fails.
    for (QPlainTextEdit *box : p->findChildren<QPlainTextEdit *>())
        QVERIFY2(memos.contains(box->objectName()), qPrintable(box->objectName()));
    for (const QString &memo : memos)
        QVERIFY2(p->findChild<QPlainTextEdit *>(memo), qPrintable(memo));
    if (kind == Admission)
        QVERIFY(p->findChild<QLineEdit *>(QStringLiteral("Text1"))->alignment() & Qt::AlignHCenter);
}

// No label or title is cut off, and no field reaches past its neighbours.
void PrintoutsTest::labelsFit()
{
    QFETCH(int, kind);
    Printout *p = openKind(kind);
    for (QLabel *label : p->findChildren<QLabel *>()) {
        // Polishing applies the style and the final font. Measuring before it could use other
        // metrics than those the label is drawn with.
        label->ensurePolished();
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 \"%2\": %3 > %4")
                                .arg(label->objectName(), label->text())
                                .arg(needed)
                                .arg(label->contentsRect().width())));
        QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height(),
                 qPrintable(label->objectName()));
    }
    // Labels that belong to a field join the fields here. The headers, the title and the asterisks
    // have no part in this check; frame() looks at their places.
    QList<QWidget *> boxes = fieldsOf(p);
    for (QLabel *label : p->findChildren<QLabel *>()) {
        if (label->buddy())
            boxes << label;
    }
    for (QWidget *a : boxes) {
        for (QWidget *b : boxes) {
            // Positions are relative to the parent, so two rectangles can be compared only when
            // the parent is the same. A widget is not compared with itself, as it would overlap.
            if (a != b && a->parentWidget() == b->parentWidget())
                QVERIFY2(!a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + " overlaps " + b->objectName()));
        }
    }
}

void PrintoutsTest::textRoundTrip()
{
    QFETCH(int, kind);
    Printout *p = openKind(kind);
    for (QWidget *f : fieldsOf(p)) {
        const QString control = f->objectName();
        // Lists take their content through setList(), not setText(), and have a test of their own.
        if (qobject_cast<QListWidget *>(f))
            continue;
        // The memos get three lines, so the round trip also shows that line breaks survive. The
        // single-line boxes get a short text that names the control.
        const QString value = qobject_cast<QPlainTextEdit *>(f)
                                  ? QStringLiteral("12 Mill Lane\nEast Ward\nTarrowby")
                                  : QStringLiteral("value of ") + control;
        p->setText(control, value);
        QCOMPARE(p->text(control), value);
        // Clearing has to work as well as setting. A null and an empty string compare as equal
        // here, so either may come back.
        p->setText(control, QString());
        QCOMPARE(p->text(control), QString());
    }
    // A long text shows from its start.
    auto *line = p->findChildren<QLineEdit *>().first();
    // QLineEdit puts the cursor at the end when its text is set, which would scroll the beginning
    // of these 203 letters out of view. Cursor position 0 means that the start is what shows.
    p->setText(line->objectName(), QString(200, QLatin1Char('x')) + QStringLiteral("end"));
    QCOMPARE(line->cursorPosition(), 0);
}

// A value too long even for the smallest type ends with "…" at a whole
// letter; an address wraps into the box's three lines and ends with "…"
// only where it needs more. The printout still gives the whole value.
void PrintoutsTest::longValuesWrapOrEndWithAnEllipsis()
{
    auto *p = Printout::open<Form1oo>();
    auto *name = p->findChild<QLineEdit *>(QStringLiteral("Text5"));
    const QString longName = QStringLiteral("Bartholomew Alexander Montgomery-Fitzwilliam "
                                            "Worthington-Smythe of Lower Tarrowby");
    p->setText(QStringLiteral("Text5"), longName);
    QCOMPARE(p->text(QStringLiteral("Text5")), longName);
    // The widget holds the shortened text, while text() of the printout gave the whole value just
    // before. Code that needs the value must ask the printout and not the line edit.
    const QString shown = name->text();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // Without its last character, the ellipsis, the shown text must be an unchanged beginning of
    // the name.
    QVERIFY(longName.startsWith(shown.chopped(1)));
    // The text has to leave four pixels of the contents width free, the same limit that
    // longTextIsSetSmallerToFit() uses. The tooltip checked next is where the operator can still
    // read the whole name.
    QVERIFY(name->fontMetrics().horizontalAdvance(shown) <= name->contentsRect().width() - 4);
    QCOMPARE(name->toolTip(), longName);

    auto *address = p->findChild<QPlainTextEdit *>(QStringLiteral("Text4"));
    const QString fits = QStringLiteral("12 Mill Lane\nTarrowby");
    // Two short lines fit the box, so they must show exactly as given, with no break added and no
    // ellipsis.
    p->setText(QStringLiteral("Text4"), fits);
    QCOMPARE(address->toPlainText(), fits);
    const QString tooLong = QStringLiteral("Flat 9, Rosewood Court Apartments, 112 Upper "
                                           "Mill Lane, East Ward, Old Town District, "
                                           "Tarrowby 100001, near the clock tower");
    p->setText(QStringLiteral("Text4"), tooLong);
    QCOMPARE(p->text(QStringLiteral("Text4")), tooLong);
    // The value has no line break of its own, so the breaks found here were put in by the
    // wrapping, and splitting at them gives the lines as shown.
    const QStringList lines = address->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
    // Broken between words, each line within the box.
    QVERIFY(tooLong.startsWith(lines.first()));
    // The document keeps its margin on the left and on the right, so it is taken off twice. With a
    // viewport of 200 pixels and a margin of 4, a line may be 192 wide. A wider one would be
    // wrapped a second time by the box and push the last line out of sight.
    const int room = address->viewport()->width() - 2 * int(address->document()->documentMargin());
    for (const QString &line : lines)
        QVERIFY2(address->fontMetrics().horizontalAdvance(line) <= room, qPrintable(line));
    // Shown whole: the box's document needs no more lines than it has.
    QCOMPARE(address->document()->lineCount(), 3);
}

void PrintoutsTest::longTextIsSetSmallerToFit()
{
    auto *p = Printout::open<Form1oo>();
    auto *name = p->findChild<QLineEdit *>(QStringLiteral("Text5"));
    QVERIFY(name);
    name->ensurePolished();
    // The size is read before any text is set, because setting a long one changes the font of the
    // field.
    const double usual = name->font().pointSizeF();
    // Polishes again at each call, since setText() may have given the field a new font whose
    // metrics have to be used.
    auto fits = [name] {
        name->ensurePolished();
        return name->fontMetrics().horizontalAdvance(name->text()) <=
               name->contentsRect().width() - 4;
    };
    p->setText(QStringLiteral("Text5"), QStringLiteral("Bartholomew Montgomery-Fitz"));
    QVERIFY(fits());
    // The name is too long for the usual size but not for the smaller ones, so it is shrunk to a
    // size no lower than 6 points. Still longer names are cut, as
    // longValuesWrapOrEndWithAnEllipsis() shows.
    QVERIFY(name->font().pointSizeF() < usual);
    QVERIFY(name->font().pointSizeF() >= 6.0);
    // A short text afterwards has the usual size again.
    p->setText(QStringLiteral("Text5"), QStringLiteral("Asha Rao"));
    name->ensurePolished();
    // The size has to be worked out from the usual one for each text. If it started from the
    // current size, a field would stay small after its first long value.
    QCOMPARE(name->font().pointSizeF(), usual);
    QVERIFY(fits());
}

void PrintoutsTest::listsAreReplaced()
{
    // An opener that fills an open bill printout gets exactly its new lines.
    auto *bill = Printout::open<Form5oo>();
    // Three entries are followed by a single one and by none at all, so an entry left over from
    // the longer list would show in the comparison. Opening the same class in between returns the
    // same window and does not clear it by itself.
    bill->setList(QStringLiteral("List1"), {"--", "AMG", "ICU"});
    bill->setList(QStringLiteral("List3"), {"0", "1500", "2250.5"});
    QCOMPARE(bill->list(QStringLiteral("List1")), (QStringList{"--", "AMG", "ICU"}));
    QCOMPARE(Printout::open<Form5oo>(), bill);
    bill->setList(QStringLiteral("List1"), {"BFG"});
    bill->setList(QStringLiteral("List3"), {});
    QCOMPARE(bill->list(QStringLiteral("List1")), QStringList{"BFG"});
    QCOMPARE(bill->list(QStringLiteral("List3")), QStringList{});

    // Entry n of each column stays on line n while the lists scroll.
    auto *treatment = Printout::open<Form4oo>();
    QStringList many;
    // Forty entries are more than the lists can show at once, so there is something to scroll.
    for (int i = 1; i <= 40; ++i)
        many << QString::number(i);
    for (const char *list : {"List1", "List2", "List3", "List4"})
        treatment->setList(QString::fromLatin1(list), many);
    QCOMPARE(treatment->list(QStringLiteral("List4")), many);
    auto *first = treatment->findChild<QListWidget *>(QStringLiteral("List1"));
    auto *last = treatment->findChild<QListWidget *>(QStringLiteral("List4"));
    QCoreApplication::processEvents(); // the lists lay out their entries
    // Only the first list is scrolled; the fourth has to follow through the printout.
    first->scrollToBottom();
    // This has to be checked first. If nothing had scrolled, both bars would stand at 0 and the
    // comparison after it would pass without proving anything.
    QVERIFY(first->verticalScrollBar()->value() > 0);
    QCOMPARE(last->verticalScrollBar()->value(), first->verticalScrollBar()->value());
    // Equal scroll values are not enough if the rows differ in height, so the entry at the top of
    // both lists is compared too.
    QCOMPARE(last->indexAt(QPoint(2, 2)).row(), first->indexAt(QPoint(2, 2)).row());
}

void PrintoutsTest::unknownControl()
{
    auto *p = Printout::open<Form3oo>();
    // The expected warning is announced before the call that causes it, and the test fails if it
    // does not arrive. The printout carries on after it: an unknown name is reported and otherwise
    // ignored.
    QTest::ignoreMessage(QtWarningMsg, "Printout Form3oo has no text box Text99");
    p->setText(QStringLiteral("Text99"), QStringLiteral("x"));
    // Form3oo does have a Text1, but as a text box. Asking for it as a list counts as unknown, so
    // the lookup goes by the kind of control as well as by its name.
    QTest::ignoreMessage(QtWarningMsg, "Printout Form3oo has no list Text1");
    p->setList(QStringLiteral("Text1"), {"x"});
    QCOMPARE(p->text(QStringLiteral("Text99")), QString());
    QCOMPARE(p->list(QStringLiteral("Text1")), QStringList());
}

void PrintoutsTest::closingKeys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus"); // control with the focus, empty: the window
    // The rows put the focus on the window, on text boxes, on memos and on lists, because those
    // fields have uses of their own for such keys: a text box types or erases, a list selects. The
    // printout must get the key first in each case.
    QTest::addRow("letter, window") << int(Admission) << int(Qt::Key_A) << "";
    QTest::addRow("letter, text box") << int(Admission) << int(Qt::Key_Q) << "Text5";
    QTest::addRow("digit, memo") << int(Admission) << int(Qt::Key_7) << "Text4";
    QTest::addRow("Enter, text box") << int(Discharge) << int(Qt::Key_Return) << "Text2";
    QTest::addRow("keypad Enter, window") << int(Discharge) << int(Qt::Key_Enter) << "";
    QTest::addRow("Escape, memo") << int(Discharge) << int(Qt::Key_Escape) << "Text7";
    QTest::addRow("Escape, window") << int(TestBill) << int(Qt::Key_Escape) << "";
    QTest::addRow("Space, text box") << int(TestBill) << int(Qt::Key_Space) << "Text4";
    QTest::addRow("Backspace, text box") << int(TreatmentBill) << int(Qt::Key_Backspace) << "Text2";
    QTest::addRow("letter, list") << int(TreatmentBill) << int(Qt::Key_X) << "List2";
    QTest::addRow("Space, list") << int(DischargeBill) << int(Qt::Key_Space) << "List1";
    QTest::addRow("Enter, list") << int(DischargeBill) << int(Qt::Key_Return) << "List3";
}

void PrintoutsTest::closingKeys()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(QString, focus);

    // The printout deletes itself after closing, so it is held by a QPointer, which turns null
    // when that happens.
    QPointer<Printout> p = openKind(kind);
    // The text gives a key something to spoil: Backspace or a typed letter reaching this field
    // would change it.
    p->setText(p->findChildren<QLineEdit *>().first()->objectName(), QStringLiteral("kept"));
    if (kind == TreatmentBill || kind == DischargeBill)
        p->setList(QStringLiteral("List1"), {"one", "two"});
    QWidget *target = p;
    if (!focus.isEmpty()) {
        target = field(p, focus);
        QVERIFY(target);
        target->setFocus(Qt::OtherFocusReason);
        // For a list the key is sent to the viewport, a child one level below it, and must close
        // the printout from there too.
        if (auto *list = qobject_cast<QListWidget *>(target))
            target = list->viewport();
    }
    const QString before = p->findChildren<QLineEdit *>().first()->text();
    QSignalSpy closed(p.data(), &Printout::closed);

    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(closed.size(), 1);
    QVERIFY(!p->isVisible());
    // All five classes are asked, whichever kind was opened. The printout must be forgotten as
    // soon as it closes, although the object itself still exists until flushDeletes() runs.
    QVERIFY(!Printout::existing<Form1oo>() && !Printout::existing<Form2oo>() &&
            !Printout::existing<Form3oo>() && !Printout::existing<Form4oo>() &&
            !Printout::existing<Form5oo>());
    // The key was not typed into a field.
    QCOMPARE(p->findChildren<QLineEdit *>().first()->text(), before);

    // A second key before the window is gone closes nothing twice.
    QTest::keyClick(target, Qt::Key_B);
    QCOMPARE(closed.size(), 1);
    // The delete must not come before this point: the second key above was sent to a widget of the
    // closed printout, which has to be alive to receive it.
    flushDeletes();
    QVERIFY(p.isNull());
}

void PrintoutsTest::keysWithoutCharacter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("onField");
    // Delete stands here, while Backspace, Enter and Escape are among the closing keys. Each row
    // runs on a filled field or on the window itself, so a key that edits the field would be
    // noticed by its text.
    QTest::addRow("Left, field") << int(Qt::Key_Left) << true;
    QTest::addRow("Right, window") << int(Qt::Key_Right) << false;
    QTest::addRow("Up, field") << int(Qt::Key_Up) << true;
    QTest::addRow("Down, window") << int(Qt::Key_Down) << false;
    QTest::addRow("Home, field") << int(Qt::Key_Home) << true;
    QTest::addRow("PageDown, field") << int(Qt::Key_PageDown) << true;
    QTest::addRow("Shift, field") << int(Qt::Key_Shift) << true;
    QTest::addRow("Shift, window") << int(Qt::Key_Shift) << false;
    QTest::addRow("Control, field") << int(Qt::Key_Control) << true;
    QTest::addRow("F1, field") << int(Qt::Key_F1) << true;
    QTest::addRow("F12, window") << int(Qt::Key_F12) << false;
    QTest::addRow("Delete, field") << int(Qt::Key_Delete) << true;
    // Tab may move the focus away from the field, which is why the last key of the test goes to
    // whichever widget has the focus at that time and falls back to the window.
    QTest::addRow("Tab, field") << int(Qt::Key_Tab) << true;
}

void PrintoutsTest::keysWithoutCharacter()
{
    QFETCH(int, key);
    QFETCH(bool, onField);

    auto *p = Printout::open<Form1oo>();
    p->setText(QStringLiteral("Text5"), QStringLiteral("Mira Sol"));
    QWidget *target = p;
    if (onField) {
        target = field(p, QStringLiteral("Text5"));
        target->setFocus(Qt::OtherFocusReason);
    }
    QSignalSpy closed(p, &Printout::closed);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(closed.size(), 0);
    QVERIFY(p->isVisible());
    QCOMPARE(Printout::existing<Form1oo>(), p);
    QCOMPARE(p->text(QStringLiteral("Text5")), QStringLiteral("Mira Sol"));
    // The next key that produces a character still closes it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p, Qt::Key_N);
    QCOMPARE(closed.size(), 1);
}

void PrintoutsTest::openGivesOneWindowPerPrintout()
{
    // Holds only because cleanup() closed what the tests before this one had opened.
    QCOMPARE(Printout::existing<Form1oo>(), nullptr);
    auto *first = Printout::open<Form1oo>();
    QVERIFY(first->isVisible());
    // The window system activates a window in its own time, so the test waits for it instead of
    // checking once.
    QTRY_VERIFY(first->isActiveWindow());
    first->setText(QStringLiteral("Text3"), QStringLiteral("17"));
    QCOMPARE(Printout::existing<Form1oo>(), first);
    QCOMPARE(Printout::existing<Form2oo>(), nullptr);

    // Opening again while open gives the same window, as it was left.
    auto *other = Printout::open<Form2oo>();
    // The two pointers have different classes and can be compared only through their common base.
    QVERIFY(other != static_cast<Printout *>(first));
    QCOMPARE(Printout::open<Form1oo>(), first);
    QCOMPARE(first->text(QStringLiteral("Text3")), QStringLiteral("17"));
    QTRY_VERIFY(first->isActiveWindow());

    // After a key closed it, the next opening is a new, empty window.
    QTest::keyClick(first, Qt::Key_Return);
    // The closed window still waits for its delete at this moment, so open() must not hand it out
    // again: the operator would get a dying window with the old patient ID in it.
    auto *second = Printout::open<Form1oo>();
    QVERIFY(second != first);
    QVERIFY(second->isVisible());
    QCOMPARE(second->text(QStringLiteral("Text3")), QString());
    QCOMPARE(Printout::existing<Form2oo>(), other);
    // The first window is really destroyed here, after the second has taken its place. Its
    // destruction must not remove the entry of the new one, which the next line checks.
    flushDeletes();
    QCOMPARE(Printout::existing<Form1oo>(), second);
}

void PrintoutsTest::staysAboveTheWindowItCameFrom_data()
{
    QTest::addColumn<bool>("mainActive");
    QTest::addRow("from the main window") << true;
    // The question asked before a slip has closed, and nothing is active.
    QTest::addRow("with no window active") << false;
}

void PrintoutsTest::staysAboveTheWindowItCameFrom()
{
    QFETCH(bool, mainActive);
    startProgram();
    shell::Record *main = record();
    main->activateWindow();
    QTRY_VERIFY(main->isActiveWindow());
    if (!mainActive) {
        // Brings about the state with no active window. The slip then has to find the main window
        // in another way than by asking which one is active.
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::activeWindow());
    }
    auto *slip = Printout::open<Form3oo>();
    QVERIFY(slip->windowHandle());
    // The transient parent is what tells the window manager to keep the slip above that window. It
    // is a relation between native windows and not the widget parent, which frame() expects to be
    // null.
    QCOMPARE(slip->windowHandle()->transientParent(), main->windowHandle());
    // One opened while a slip is active stays above the same window.
    QTRY_VERIFY(slip->isActiveWindow());
    auto *other = Printout::open<Form4oo>();
    // The second slip is tied to the main window and not to the first slip, although that one is
    // active when it opens.
    QCOMPARE(other->windowHandle()->transientParent(), main->windowHandle());
    Printout::closeAll();
    stopProgram();
}

void PrintoutsTest::closeAllDestroysEveryPrintout()
{
    QPointer<Printout> a = Printout::open<Form3oo>();
    QPointer<Printout> b = Printout::open<Form4oo>();
    QSignalSpy closed(a.data(), &Printout::closed);
    Printout::closeAll();
    // Nothing was flushed in between, so closeAll() has to delete at once and may not leave it to
    // the event loop.
    QVERIFY(a.isNull() && b.isNull());
    // The signal reports a printout that was closed by a key or by the window manager; taking them
    // all down does not send it.
    QCOMPARE(closed.size(), 0);
    QCOMPARE(Printout::existing<Form3oo>(), nullptr);
    QVERIFY(Printout::open<Form3oo>());
}

void PrintoutsTest::windowManagerCloseIsLikeAKey()
{
    QPointer<Printout> p = Printout::open<Form3oo>();
    QSignalSpy closed(p.data(), &Printout::closed);
    // close() gives true when the window accepts. From there on all goes as after a key: one
    // signal, forgotten at once, deleted later.
    QVERIFY(p->close());
    QCOMPARE(closed.size(), 1);
    QCOMPARE(Printout::existing<Form3oo>(), nullptr);
    flushDeletes();
    QVERIFY(p.isNull());
}

void PrintoutsTest::exitOfTheProgramClosesPrintouts()
{
    startProgram();
    QPointer<shell::Record> main = record();
    QPointer<Printout> admission = Printout::open<Form1oo>();
    QPointer<Printout> bill = Printout::open<Form5oo>();
    // The printouts are no children of the main window, so they do not go with it by themselves.
    // The program has to close them on Exit.
    QVERIFY(admission->parentWidget() != main);
    QVERIFY(admission->isVisible() && bill->isVisible());
    triggerAction(QStringLiteral("mnuExit"));
    // The printouts are gone as soon as the action returns, whereas the main window may take until
    // later events are handled, so the next check waits.
    QVERIFY(admission.isNull() && bill.isNull());
    QTRY_VERIFY(!main);
    stopProgram();

    // A session that ends without Exit takes its printouts along too.
    startProgram();
    QPointer<Printout> left = Printout::open<Form2oo>();
    stopProgram();
    QVERIFY(left.isNull());
}

// A right click on a field offers the printout's menu, not the field's own;
// opening and leaving it closes nothing.
void PrintoutsTest::contextMenuIsNoKey()
{
    auto *p = Printout::open<Form2oo>();
    QTRY_VERIFY(p->isActiveWindow());
    QSignalSpy closed(p, &Printout::closed);
    QWidget *name = field(p, QStringLiteral("Text3"));
    // The event is sent straight to the field, with the point in its own and in screen
    // coordinates. The field would normally answer it with its own edit menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            name->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(name, &click);
    QMenu *menu = p->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    QStringList items;
    for (QAction *action : menu->actions())
        items << action->text();
    QCOMPARE(items, (QStringList{"Print...", "Save as PDF..."}));
    // An open menu is a top-level widget, so going through all of these finds a second menu
    // wherever it came from.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QMenu *>(w) || w == menu || !w->isVisible(), "a field's own menu");

    // Escape leaves the menu; the printout stays until the next key.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(closed.size(), 0);
    QVERIFY(p->isVisible());
    // The same key that only left the menu now closes the printout, because this time it goes to a
    // field of it.
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(closed.size(), 1);
}

void PrintoutsTest::savePdfWritesTheSlip()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    Printout *p = openKind(kind);
    // The first line edit serves for any kind of printout, so no field name has to be listed per
    // row.
    const QString control = p->findChildren<QLineEdit *>().first()->objectName();
    p->setText(control, QStringLiteral("Qwerty4711"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("slip.pdf"));
    // Stands ready before the save, so that a message shown during it would be recorded and fail
    // the next check.
    shell::ScriptedResponder responder;
    QVERIFY(p->savePdf(path));
    QCOMPARE(responder.texts(), QStringList());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // The end marker shows that the file was written to its end. Trimming allows for a line break
    // after it.
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // Saving as PDF changes nothing about the printout.
    QVERIFY(p->isVisible());
    QCOMPARE(p->text(control), QStringLiteral("Qwerty4711"));

    const QString text = pdfText(path);
    QVERIFY2(!text.isNull(), kNoPoppler);
    // The extracted text is padded with runs of spaces to keep the layout. Reducing them to single
    // ones lets a title of several words be found.
    const QString flat = text.simplified();
    QVERIFY2(flat.contains(title), qPrintable(flat));
    QVERIFY2(flat.contains(QStringLiteral("Corvanne Hospital")), qPrintable(flat));
    QVERIFY2(flat.contains(QStringLiteral("Qwerty4711")), qPrintable(flat));
}

void PrintoutsTest::savePdfToUnwritablePathIsTold_data()
{
    QTest::addColumn<QString>("relative");
    // The two rows fail for different reasons: in the first the folder to write into is missing,
    // in the second the path itself is a folder.
    QTest::addRow("missing folder") << "no such folder/slip.pdf";
    QTest::addRow("a folder") << "folder";
}

void PrintoutsTest::savePdfToUnwritablePathIsTold()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(relative);
    auto *p = Printout::open<Form4oo>();
    shell::ScriptedResponder responder;
    QVERIFY(!p->savePdf(path));
    QCOMPARE(responder.texts().size(), 1);
    QVERIFY2(responder.last().startsWith(QStringLiteral("The printout could not be saved as ") +
                                         QDir::toNativeSeparators(path) + QStringLiteral(": ")),
             qPrintable(responder.last()));
    // The message must also give a reason. Its fixed words take 35 characters and the colon with
    // its space 2, which makes 37 besides the path, so more than 40 asks for a reason of at least
    // four characters.
    QVERIFY(responder.last().size() > QDir::toNativeSeparators(path).size() + 40);
    QVERIFY(!QFileInfo(path).isFile());
    QVERIFY(p->isVisible());
}

// A printed slip is the slip's own text and lines at the printer's
// resolution, as its PDF is: no picture of the window, a small file.
void PrintoutsTest::savePdfProposesTitlePatientAndDate_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("idField");
    QTest::addColumn<QString>("title");
    // The field that holds the patient ID differs: Text3 on the admission slip and the discharge
    // bill, Text2 on the other three. A change of these fields on a slip also changes its proposed
    // file name.
    QTest::addRow("admission") << int(Admission) << "Text3"
                               << "Admission Intimation";
    QTest::addRow("discharge") << int(Discharge) << "Text2"
                               << "Discharge Intimation";
    QTest::addRow("test bill") << int(TestBill) << "Text2"
                               << "Test Transaction Bill";
    QTest::addRow("treatment bill") << int(TreatmentBill) << "Text2"
                                    << "Final Treatment Bill";
    QTest::addRow("discharge bill") << int(DischargeBill) << "Text3"
                                    << "Final Bill";
}

// Save as PDF... from the slip's menu proposes the title, the patient ID
// and the date, so the next patient's slip does not take the last one's
// name, in the folder the last file went to.
void PrintoutsTest::savePdfProposesTitlePatientAndDate()
{
    QFETCH(int, kind);
    QFETCH(QString, idField);
    QFETCH(QString, title);
    Printout *p = openKind(kind);
    p->setText(idField, QStringLiteral("4711"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    shell::ScriptedSavePaths paths;
    // The answer takes the place of the operator's choice in the save dialog, so the file goes to
    // this path and not to the proposed one.
    paths.answer(path);
    shell::ScriptedResponder responder;
    p->contextMenu()->findChild<QAction *>(QStringLiteral("mnuSavePdf"))->trigger();
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(paths.proposed().size(), 1);
    // For the discharge bill the name starts with "Final Bill 4711", followed by the date in
    // year-month-day order, which has no slashes that a file name could not hold.
    QCOMPARE(QFileInfo(paths.proposed().first()).fileName(),
             QStringLiteral("%1 4711 %2.pdf").arg(title, date));
    QVERIFY(QFile(path).size() > 0);
    QCOMPARE(responder.texts(), QStringList());

    // The next slip is proposed in the same folder; an ID that is no file
    // name leaves no path separator in it.
    p->setText(idField, QStringLiteral("7/12"));
    // No second answer is given, since the test looks only at what is proposed.
    p->contextMenu()->findChild<QAction *>(QStringLiteral("mnuSavePdf"))->trigger();
    QCOMPARE(paths.proposed().size(), 2);
    // The whole path is compared this time. Its folder is that of the file saved before, and the
    // ID "7/12" appears as "7-12"; with the slash kept, "7" would end a folder name.
    QCOMPARE(paths.proposed().last(),
             QDir(dir.path()).filePath(QStringLiteral("%1 7-12 %2.pdf").arg(title, date)));
}

void PrintoutsTest::printWritesTheSlip()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    Printout *p = openKind(kind);
    const QString control = p->findChildren<QLineEdit *>().first()->objectName();
    p->setText(control, QStringLiteral("Patient8812"));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // With this format QPrinter writes a file itself, so the test needs no printer, and the result
    // can be read back with the same tools as a saved PDF.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    shell::ScriptedResponder responder;
    QVERIFY(p->print(printer));
    QCOMPARE(responder.texts(), QStringList());
    QFile file(printer.outputFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // The limit is 204800 bytes. The size is given in the message, so a failure shows how far over
    // it the file is.
    QVERIFY2(file.size() < 200 * 1024, qPrintable(QString::number(file.size())));
    const QString text = pdfText(printer.outputFileName());
    QVERIFY2(!text.isNull(), kNoPoppler);
    const QString flat = text.simplified();
    QVERIFY2(flat.contains(QStringLiteral("Patient8812")), qPrintable(flat));
    QVERIFY2(flat.contains(title), qPrintable(flat));
    QVERIFY2(flat.contains(QStringLiteral("Corvanne Hospital")), qPrintable(flat));
    // A missing or failing tool gives -1 and so fails here too; it cannot pass for a PDF without
    // pictures.
    QCOMPARE(pdfPictures(printer.outputFileName()), 0);
}

void PrintoutsTest::failingPrintIsTold()
{
    auto *p = Printout::open<Form1oo>();
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder "missing" is never created in the new temporary folder, so the output file cannot
    // be opened.
    const QString path = dir.filePath(QStringLiteral("missing/printed.pdf"));
    printer.setOutputFileName(path);
    shell::ScriptedResponder responder;
    QVERIFY(!p->print(printer));
    // The operator learns why, not only that it failed.
    QCOMPARE(
        responder.texts(),
        QStringList{QStringLiteral("The printout could not be printed on %1: the folder %2 "
                                   "does not exist.")
                        .arg(QDir::toNativeSeparators(path),
                             QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing"))))});
    // The slip stays open after the failure, with its values, so the operator can try again.
    QVERIFY(p->isVisible());
}

QTEST_MAIN(PrintoutsTest)
#include "tst_printouts.moc"
