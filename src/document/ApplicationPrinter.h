#pragma once

#include <QString>
#include <memory>

class QPrinter;

// Which printer a job goes to, and why. One answer for every printing path.
struct PrinterChoice
{
    enum class Source {
        Configured,     // the printer named on the ribbon ("Printers")
        Current,        // the application's current printer (print setup, print dialog)
        SystemDefault,  // the system's default printer
        FirstInstalled, // none of these: the first installed printer
        Unchosen,       // printers are installed, but none is chosen and there is no default
        NotFound,       // the configured printer is not installed
        NoPrinter,      // no printer is installed at all
    };
    Source source = Source::NoPrinter;
    QString strName; // the printer; for NotFound the configured name

    bool usable() const
    {
        return source == Source::Configured || source == Source::Current ||
               source == Source::SystemDefault || source == Source::FirstInstalled;
    }
    // What the operator is told: why nothing prints, or which printer was taken in place of
    // a chosen one. Empty when there is nothing to say.
    QString Message() const;
};

// The configured printer wins; else the current one while it is installed; else the system
// default; else, when allowed, the first installed printer.
PrinterChoice ChoosePrinter(const QString& configured, const QString& current,
                            bool allowFirstInstalled);

// Whether a printer's queue takes a job now, as the print system answers. Every job that counts
// as printed once it is accepted asks this first.
struct PrinterQueueState
{
    enum class State {
        Accepting, // idle or printing
        Stopped,   // takes jobs but holds them until the queue is resumed
        Refusing,  // turns jobs away
        Missing,   // the print system has no such printer or cannot be reached
    };
    State state = State::Missing;
    QString strName;
    QString strReason; // what the print system says about the printer, if anything

    bool takesJobs() const { return state == State::Accepting || state == State::Stopped; }
    // Why nothing can be printed, or that jobs wait in a stopped queue; empty when accepting.
    QString Message() const;
};

PrinterQueueState CheckPrinterQueue(const QString& name);

// Asked right after a job was handed to the print system on this thread: why the print system
// refused it, empty when it took it.
QString RefusedSubmission(const QString& printerName);

// The application's current printer settings: the printer, its options and the paper, as
// print setup and the print dialog leave them for the rest of the run. Print, direct print and
// preview all run on this one printer, readied for each job by Prepare.
class CApplicationPrinter
{
public:
    CApplicationPrinter();
    ~CApplicationPrinter();
    CApplicationPrinter(const CApplicationPrinter&) = delete;
    CApplicationPrinter& operator=(const CApplicationPrinter&) = delete;

    QPrinter& printer() { return *m_pPrinter; }

    // The printer the next job goes to (configured name or the current one), put on the
    // template's paper when both sizes are non-zero. A choice that is not usable leaves the
    // settings as they were.
    PrinterChoice Prepare(const QString& configured, int paperWidth, int paperHeight,
                          bool allowFirstInstalled);
    // The operator accepted print setup or the print dialog: its printer is the current one
    // from now on. The template's paper is put back, as a dialog may have replaced it.
    void Accept(int paperWidth, int paperHeight);
    // The printer chosen in this run; empty until one is.
    QString CurrentName() const { return m_strCurrent; }

private:
    std::unique_ptr<QPrinter> m_pPrinter;
    QString m_strCurrent;
};
