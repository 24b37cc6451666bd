#pragma once

#include "toolkit/screen.h"

#include <QList>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

namespace wardlyn::shell {

class MemoField;

// The doctors of the hospital with their sections and hours. The names come
// from the settings of the installation. End destroys the screen, so the
// next opening reads them anew.
class Faculty : public Screen
{
    Q_OBJECT
public:
    explicit Faculty(ScreenHost &host);

protected:
    void load() override;
    void closeRequested() override;

private Q_SLOTS:
    void onEndClicked();

private:
    QLabel *Label1;              // title
    QLabel *Label2;              // asterisks
    QLabel *Label3;              // column names
    QList<QLabel *> doctorLines; // Label4 ... Label9, top to bottom
    QPushButton *Command1;       // End
};

// The hospital's facilities, in a text box the operator may scribble in.
class Facilities : public Screen
{
    Q_OBJECT
public:
    explicit Facilities(ScreenHost &host);

protected:
    void load() override;

private Q_SLOTS:
    void onNextClicked();
    void onExitClicked();

private:
    QLabel *Label1;
    QLabel *Label2;
    MemoField *Text1;
    QPushButton *Command1; // >>
    QPushButton *Command2; // Exit
};

// A table of sections: three columns and five rows of editable cells,
// Text1 ... Text15 row by row from left to right.
class SectionTable
{
protected:
    void buildTable(QWidget *screen, const QStringList &texts);

    QFrame *Frame1 = nullptr;
    QList<QTextEdit *> cells;
};

class MedicalSec : public Screen, public SectionTable
{
    Q_OBJECT
public:
    explicit MedicalSec(ScreenHost &host);

protected:
    void load() override;

private Q_SLOTS:
    void onNextClicked();
    void onExitClicked();

private:
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Command1; // >>
    QPushButton *Command2; // Exit
};

class SergicalSection : public Screen, public SectionTable
{
    Q_OBJECT
public:
    explicit SergicalSection(ScreenHost &host);

protected:
    void load() override;

private Q_SLOTS:
    void onExitClicked();

private:
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Command1; // Exit
};

// Hints for the operator, each under a line of asterisks.
class Help : public Screen
{
    Q_OBJECT
public:
    explicit Help(ScreenHost &host);

protected:
    void load() override;

private Q_SLOTS:
    void onEndClicked();

private:
    QLabel *Label1;
    QLabel *Label2;
    QList<QLabel *> hints; // Label3, Label5, Label7, Label9
    QPushButton *Command1; // End
};

} // namespace wardlyn::shell
