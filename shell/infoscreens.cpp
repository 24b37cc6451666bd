/*
 * Builds the information screens of the shell: the doctors' timetable, a chain of fixed pages and
 * the operator's hints. Each constructor makes the widgets, lays them out and connects the
 * buttons, while load sets caption and size. The timetable joins names from the settings to a
 * fixed table of sections and days by position alone. An information page finds its row in pages()
 * by name, keeps a reference to it and takes title, body, size and following page from it.
 */
#include "shell/infoscreens.h"
#include "toolkit/controls.h"

#include "data/fault.h"
#include "shell/settings.h"
#include "toolkit/fields.h"
#include "toolkit/layouts.h"
#include "toolkit/look.h"
#include "toolkit/services.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace wardlyn::shell {

namespace {

// Title and asterisks at the top of an information screen.
void heading(QWidget *screen, const QString &title, QLabel **label1, QLabel **label2)
{
    *label1 = named(look::title(title, screen), QStringLiteral("Label1"));
    *label2 = named(look::asterisks(screen), QStringLiteral("Label2"));
}

struct FacultyLine
{
    const char *section;
    const char *opdDay;
    const char *consultancyDay;
};

// Order matters: entry i is shown with name i from the settings, so moving or inserting a line
// here gives the doctors after it another section.
constexpr std::array<FacultyLine, 6> kFacultyLines{{
    {"Neurology", "Saturday", "Saturday"},
    {"Cardiology", "Monday", "Monday"},
    {"Paediatrics", "Saturday", "Saturday"},
    {"Endocrinology", "Tuesday", "Saturday"},
    {"Skeen", "Thursday", "Thursday"},
    {"Nephrology", "Friday", "Friday"},
}};
const QString kOpdTime = QStringLiteral("11:30  A.M");
const QString kConsultancyTime = QStringLiteral("5:30 PM");

} // namespace

// ---------------------------------------------------------------------------

Faculty::Faculty(ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("Faculty"));
    heading(this, QStringLiteral("Facultie In Our Hospital"), &Label1, &Label2);

    QList<QStringList> rows{{QStringLiteral("Doctor"), QStringLiteral("Section"),
                             QStringLiteral("OPD"), QStringLiteral("Cunceltancy")}};
    // A missing or empty list falls back to the sample names as a whole; a list that is only too
    // short is not topped up from them.
    QStringList names = services().setting(QStringLiteral("faculty/doctors")).toStringList();
    if (names.isEmpty())
        names = Settings::sampleDoctorNames();
    for (size_t i = 0; i < kFacultyLines.size(); ++i) {
        const FacultyLine &l = kFacultyLines[i];
        // value() gives an empty string past the end of the list, so with four names the last two
        // lines show a blank doctor, and a seventh name is not read.
        rows << QStringList{names.value(int(i)), QString::fromLatin1(l.section),
                            QString::fromLatin1(l.opdDay) + QLatin1Char(' ') + kOpdTime,
                            QString::fromLatin1(l.consultancyDay) + QLatin1Char(' ') +
                                kConsultancyTime};
    }
    const QStringList lines = blankAligned(rows);

    // Blanks line the columns up only in a font of fixed pitch.
    const QString fixed = QStringLiteral("font-family: \"%1\";")
                              .arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    auto line = [this, &fixed](const QString &text, int number) {
        auto *l = named(new QLabel(text, this), QStringLiteral("Label%1").arg(number));
        l->setStyleSheet(fixed);
        // The names come from the settings: with the format detected automatically, a name with
        // markup in it would be rendered as rich text, and its runs of blanks would collapse and
        // break the columns.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    // The first line holds the column names and becomes Label3; doctor i then gets number 3 + i,
    // from Label4 for i = 1 to Label9 for i = 6. This counts on blankAligned giving back one line
    // for each row, in order.
    Label3 = line(lines.first(), 3);
    for (int i = 1; i < lines.size(); ++i)
        doctorLines << line(lines[i], 3 + i);
    Command1 = button(QStringLiteral("End"), QStringLiteral("Command1"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    for (QLabel *l : doctorLines)
        layout->addWidget(l);
    layout->addStretch();
    layout->addLayout(centredRow({Command1}));

    connect(Command1, &QPushButton::clicked, this, &Faculty::onEndClicked);
}

void Faculty::load()
{
    setCaption(QStringLiteral("Faculty"));
    setSizeTwips(11010, 5940);
}

// Closing the window has to do the same as End: were the screen only hidden, the next opening
// would show the names read earlier.
void Faculty::closeRequested()
{
    unloadScreen();
}

void Faculty::onEndClicked()
{
    unloadScreen();
}

// ---------------------------------------------------------------------------

struct InfoPage::Row
{
    enum Shape { TextBox, Table };

    QString name; // objectName
    QString caption;
    int widthTwips;
    int heightTwips;
    QString title;
    Shape shape;
    // The text box's entries, each after an empty line (a '\n' in an entry
    // breaks it over two lines), or the table's cells row by row.
    QStringList content;
    // Shows the page ">>" leads to; nullptr on the last page.
    Screen *(*next)(ScreenHost &);
};

namespace {

// Turns the member template show into a plain function whose address fits Row::next, which lets
// the table name a page's successor by its class.
template <class Page> Screen *showPage(ScreenHost &host)
{
    return host.show<Page>();
}

// Built on the first call and kept for the rest of the program. Each InfoPage holds a reference
// into the list, so it must stay const and not be rebuilt at run time.
const QList<InfoPage::Row> &pages()
{
    static const QList<InfoPage::Row> rows{
        {QStringLiteral("Facilities"),
         QStringLiteral("Facilities"),
         4650,
         6840,
         QStringLiteral("Facilities"),
         InfoPage::Row::TextBox,
         {"1) 24 HOURS EMERGENCY \nCASUALTY.", "2) 24 HOURS X-RAY.",
          "3) 24 HOURS PATHOLOGY \nLABORATORY.", "4) INTENSIVE CARE UNIT.",
          "5) DIALYSIS FACILITY -6 BEDS \nTHREE SHIFTS.", "6) ARTERAL BLOOD GASES.",
          "7) 2D ECHO COLOR DOPPER-TISSUE \nDOPPER.", "8) SONOGRPHY.",
          "9) CORNIA, REFRACTIVE SURGERY \nCLINIC.", "10) CONTACT LENCE CLINIC."},
         &showPage<MedicalSec>},
        {QStringLiteral("MedicalSec"),
         QStringLiteral("Medical Section"),
         9375,
         6840,
         QStringLiteral("Medical Section"),
         InfoPage::Row::Table,
         {"GENERAL MEDICINE", "CARDIOLOGY", "GASTROENTEROLOGY", "ENDOCRINOLOGY", "PSYCHIATRY",
          "NEPHROLOGY", "NEUROLOGY", "PAEDIATRICS", "SKEEN", "GYNAECOLOGY & OBSTERTCS"},
         &showPage<SergicalSection>},
        {QStringLiteral("SergicalSection"),
         QStringLiteral("SergicalSection"),
         9285,
         6840,
         QStringLiteral("Surgical Section"),
         InfoPage::Row::Table,
         {"GENERAL SERGERY", "EAR, NOSE, THROAT", "PAEDIATRIC SURGERY", "ORTHOPAEDIC SURGERY",
          "GENITO URINARY SURGERY", "PLASTIC SURGERY", "THORACIC SURGERY", "OPHTHALMOLOGY",
          "DENTAL"},
         nullptr},
    };
    return rows;
}

const InfoPage::Row &pageNamed(const QString &name)
{
    const QList<InfoPage::Row> &rows = pages();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&name](const InfoPage::Row &r) { return r.name == name; });
    expect(row != rows.end(), "InfoPage", QStringLiteral("no page %1").arg(name));
    return *row;
}

MemoField *textBox(QWidget *screen, const QStringList &entries)
{
    auto *box = named(new MemoField(screen), QStringLiteral("Text1"));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    // An empty string goes before each entry, so entries A and B become the lines empty, A, empty,
    // B: the text starts with a blank line and has one between entries.
    for (const QString &entry : entries)
        lines << QString() << entry;
    box->setText(lines.join(QLatin1Char('\n')));
    return box;
}

} // namespace

InfoPage::InfoPage(ScreenHost &host, const QString &name) : Screen(host), m_row(pageNamed(name))
{
    setObjectName(m_row.name);
    heading(this, m_row.title, &Label1, &Label2);
    // The cast gives both branches of the conditional a common pointer type. The table has fifteen
    // cells, while the medical page supplies ten texts and the surgical page nine.
    QWidget *body = m_row.shape == Row::TextBox
                        ? static_cast<QWidget *>(textBox(this, m_row.content))
                        : named(cellTable(this, 5, 3, m_row.content), QStringLiteral("Frame1"));
    // The text box, and the table whose cells are named by place, go by the
    // page's title.
    body->setAccessibleName(m_row.title);
    // With a following page >> is Command1 and Exit is Command2; on the last page m_next stays
    // null and Exit takes Command1.
    int number = 1;
    if (m_row.next)
        m_next = button(QStringLiteral(">>"), QStringLiteral("Command%1").arg(number++), this);
    m_exit = button(QStringLiteral("Exit"), QStringLiteral("Command%1").arg(number), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(body, 1);
    layout->addLayout(m_next ? centredRow({m_next, m_exit}) : centredRow({m_exit}));

    if (m_next)
        connect(m_next, &QPushButton::clicked, this, &InfoPage::onNextClicked);
    connect(m_exit, &QPushButton::clicked, this, &InfoPage::onExitClicked);
}

void InfoPage::load()
{
    setCaption(m_row.caption);
    setFixedBorder();
    setSizeTwips(m_row.widthTwips, m_row.heightTwips);
}

void InfoPage::onNextClicked()
{
    m_row.next(host());
}

void InfoPage::onExitClicked()
{
    hideScreen();
}

// The name must equal a row's name in pages() letter for letter, as pageNamed looks it up while
// the base class is being constructed; it also becomes the objectName.
Facilities::Facilities(ScreenHost &host) : InfoPage(host, QStringLiteral("Facilities")) {}

MedicalSec::MedicalSec(ScreenHost &host) : InfoPage(host, QStringLiteral("MedicalSec")) {}

SergicalSection::SergicalSection(ScreenHost &host)
    : InfoPage(host, QStringLiteral("SergicalSection"))
{
}

// ---------------------------------------------------------------------------

Help::Help(ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("Help"));
    heading(this, QStringLiteral("Help"), &Label1, &Label2);
    const QStringList texts{
        QStringLiteral("While addmitting the patient please take care of their gender whether "
                       "patient is male or female."),
        QStringLiteral("Also while transfering patient from one place to another you have to take "
                       "precaution stated above."),
        QStringLiteral("Please see after taking discharge intimation patient is paying all the "
                       "bill while leaving the hospital."),
        QStringLiteral("Many times system also will help to keep you away from making mistakes."),
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    // The title's row of asterisks stands over the first hint; each later
    // hint gets a row of its own.
    layout->addWidget(Label2);
    // Label1 and Label2 are taken by the heading. The first hint is Label3; after it asterisks and
    // hint take turns, Label4 and Label5 up to Label8 and Label9, so the hints carry the odd
    // numbers.
    int number = 3;
    for (const QString &text : texts) {
        if (!hints.isEmpty())
            layout->addWidget(
                named(look::asterisks(this), QStringLiteral("Label%1").arg(number++)));
        auto *hint = named(new QLabel(text, this), QStringLiteral("Label%1").arg(number++));
        hint->setWordWrap(true);
        hint->setTextFormat(Qt::PlainText);
        layout->addWidget(hint);
        hints << hint;
    }
    layout->addStretch();
    Command1 = button(QStringLiteral("End"), QStringLiteral("Command1"), this);
    layout->addLayout(centredRow({Command1}));

    connect(Command1, &QPushButton::clicked, this, &Help::onEndClicked);
}

void Help::load()
{
    // The window has no caption.
    setCaption(QString());
    setFixedBorder();
    setSizeTwips(7200, 5400);
}

void Help::onEndClicked()
{
    hideScreen();
}

} // namespace wardlyn::shell
