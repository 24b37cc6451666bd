#include "shell/infoscreens.h"
#include "toolkit/controls.h"

#include "shell/settings.h"
#include "toolkit/fields.h"
#include "toolkit/look.h"
#include "toolkit/services.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace wardlyn::shell {

namespace {

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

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

// Lays out cells in columns by blanks: each column as wide as its widest
// cell, three blanks between columns.
QStringList columns(const QList<QStringList> &rows)
{
    QList<int> widths;
    for (const QStringList &row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths << 0;
            widths[c] = std::max(widths[c], int(row[c].size()));
        }
    }
    QStringList lines;
    for (const QStringList &row : rows) {
        QString line;
        for (int c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(widths[c] + 3) : row[c];
        lines << line;
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------

Faculty::Faculty(ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("Faculty"));
    heading(this, QStringLiteral("Facultie In Our Hospital"), &Label1, &Label2);

    QList<QStringList> rows{{QStringLiteral("Doctor"), QStringLiteral("Section"),
                             QStringLiteral("OPD"), QStringLiteral("Cunceltancy")}};
    QStringList names = services().setting(QStringLiteral("faculty/doctors")).toStringList();
    if (names.isEmpty())
        names = Settings::sampleDoctorNames();
    for (size_t i = 0; i < kFacultyLines.size(); ++i) {
        const FacultyLine &l = kFacultyLines[i];
        rows << QStringList{names.value(int(i)), QString::fromLatin1(l.section),
                            QString::fromLatin1(l.opdDay) + QLatin1Char(' ') + kOpdTime,
                            QString::fromLatin1(l.consultancyDay) + QLatin1Char(' ') +
                                kConsultancyTime};
    }
    const QStringList lines = columns(rows);

    // Blanks line the columns up only in a font of fixed pitch.
    const QString fixed = QStringLiteral("font-family: \"%1\";")
                              .arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    auto line = [this, &fixed](const QString &text, int number) {
        auto *l = named(new QLabel(text, this), QStringLiteral("Label%1").arg(number));
        l->setStyleSheet(fixed);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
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
    layout->addLayout(buttonRow({Command1}));

    connect(Command1, &QPushButton::clicked, this, &Faculty::onEndClicked);
}

void Faculty::load()
{
    setCaption(QStringLiteral("Faculty"));
    setSizeTwips(11010, 5940);
}

void Faculty::closeRequested()
{
    unloadScreen();
}

void Faculty::onEndClicked()
{
    unloadScreen();
}

// ---------------------------------------------------------------------------

namespace {

struct Entry
{
    const char *first;
    const char *second; // nullptr: the entry has one line
};

constexpr std::array<Entry, 10> kFacilities{{
    {"1) 24 HOURS EMERGENCY ", "CASUALTY."},
    {"2) 24 HOURS X-RAY.", nullptr},
    {"3) 24 HOURS PATHOLOGY ", "LABORATORY."},
    {"4) INTENSIVE CARE UNIT.", nullptr},
    {"5) DIALYSIS FACILITY -6 BEDS ", "THREE SHIFTS."},
    {"6) ARTERAL BLOOD GASES.", nullptr},
    {"7) 2D ECHO COLOR DOPPER-TISSUE ", "DOPPER."},
    {"8) SONOGRPHY.", nullptr},
    {"9) CORNIA, REFRACTIVE SURGERY ", "CLINIC."},
    {"10) CONTACT LENCE CLINIC.", nullptr},
}};

QString facilitiesText()
{
    QStringList lines;
    for (const Entry &e : kFacilities) {
        lines << QString() << QString::fromLatin1(e.first);
        if (e.second)
            lines << QString::fromLatin1(e.second);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

Facilities::Facilities(ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("Facilities"));
    heading(this, QStringLiteral("Facilities"), &Label1, &Label2);
    Text1 = named(new MemoField(this), QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setText(facilitiesText());
    Command1 = button(QStringLiteral(">>"), QStringLiteral("Command1"), this);
    Command2 = button(QStringLiteral("Exit"), QStringLiteral("Command2"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Text1, 1);
    layout->addLayout(buttonRow({Command1, Command2}));

    connect(Command1, &QPushButton::clicked, this, &Facilities::onNextClicked);
    connect(Command2, &QPushButton::clicked, this, &Facilities::onExitClicked);
}

void Facilities::load()
{
    setCaption(QStringLiteral("Facilities"));
    setFixedBorder();
    setHeightTwips(6840);
    setWidthTwips(4650);
}

void Facilities::onNextClicked()
{
    host().show<MedicalSec>();
}

void Facilities::onExitClicked()
{
    hideScreen();
}

// ---------------------------------------------------------------------------

void SectionTable::buildTable(QWidget *screen, const QStringList &texts)
{
    // The lines between the cells are the frame's ground showing through.
    Frame1 = named(new QFrame(screen), QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    QPalette p = Frame1->palette();
    p.setColor(QPalette::Window, Qt::black);
    Frame1->setPalette(p);
    auto *grid = new QGridLayout(Frame1);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(1);
    for (int i = 0; i < 15; ++i) {
        auto *cell = named(new QTextEdit(Frame1), QStringLiteral("Text%1").arg(i + 1));
        cell->setAcceptRichText(false);
        cell->setFrameShape(QFrame::NoFrame);
        cell->setTabChangesFocus(true);
        QTextOption centred = cell->document()->defaultTextOption();
        centred.setAlignment(Qt::AlignHCenter);
        cell->document()->setDefaultTextOption(centred);
        cell->setPlainText(texts.value(i));
        grid->addWidget(cell, i / 3, i % 3);
        cells << cell;
    }
}

MedicalSec::MedicalSec(ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("MedicalSec"));
    heading(this, QStringLiteral("Medical Section"), &Label1, &Label2);
    buildTable(this, {QStringLiteral("GENERAL MEDICINE"), QStringLiteral("CARDIOLOGY"),
                      QStringLiteral("GASTROENTEROLOGY"), QStringLiteral("ENDOCRINOLOGY"),
                      QStringLiteral("PSYCHIATRY"), QStringLiteral("NEPHROLOGY"),
                      QStringLiteral("NEUROLOGY"), QStringLiteral("PAEDIATRICS"),
                      QStringLiteral("SKEEN"), QStringLiteral("GYNAECOLOGY & OBSTERTCS")});
    Command1 = button(QStringLiteral(">>"), QStringLiteral("Command1"), this);
    Command2 = button(QStringLiteral("Exit"), QStringLiteral("Command2"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttonRow({Command1, Command2}));

    connect(Command1, &QPushButton::clicked, this, &MedicalSec::onNextClicked);
    connect(Command2, &QPushButton::clicked, this, &MedicalSec::onExitClicked);
}

void MedicalSec::load()
{
    setCaption(QStringLiteral("Medical Section"));
    setFixedBorder();
    setHeightTwips(6840);
    setWidthTwips(9375);
}

void MedicalSec::onNextClicked()
{
    host().show<SergicalSection>();
}

void MedicalSec::onExitClicked()
{
    hideScreen();
}

// ---------------------------------------------------------------------------

SergicalSection::SergicalSection(ScreenHost &host) : Screen(host)
{
    setObjectName(QStringLiteral("SergicalSection"));
    heading(this, QStringLiteral("Surgical Section"), &Label1, &Label2);
    buildTable(this, {QStringLiteral("GENERAL SERGERY"), QStringLiteral("EAR, NOSE, THROAT"),
                      QStringLiteral("PAEDIATRIC SURGERY"), QStringLiteral("ORTHOPAEDIC SURGERY"),
                      QStringLiteral("GENITO URINARY SURGERY"), QStringLiteral("PLASTIC SURGERY"),
                      QStringLiteral("THORACIC SURGERY"), QStringLiteral("OPHTHALMOLOGY"),
                      QStringLiteral("DENTAL")});
    Command1 = button(QStringLiteral("Exit"), QStringLiteral("Command1"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttonRow({Command1}));

    connect(Command1, &QPushButton::clicked, this, &SergicalSection::onExitClicked);
}

void SergicalSection::load()
{
    setCaption(QStringLiteral("SergicalSection"));
    setFixedBorder();
    setWidthTwips(9285);
    setHeightTwips(6840);
}

void SergicalSection::onExitClicked()
{
    hideScreen();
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
    layout->addLayout(buttonRow({Command1}));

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
