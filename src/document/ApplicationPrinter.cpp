/*
 * Decides which printer a job goes to, and asks CUPS whether that printer's queue takes jobs.
 * ChoosePrinter ranks the configured name, the run's current printer, the system default and the
 * first installed printer. CApplicationPrinter::Prepare applies that choice to the one shared
 * QPrinter, Accept records what a dialog chose, and m_strCurrent carries the current printer from
 * job to job. CheckPrinterQueue starts from the destination's cached options and refreshes them
 * with a direct IPP query, and RefusedSubmission reads the thread's last CUPS error after a job is
 * submitted. Each Message turns an outcome into the text the operator sees.
 */
#include "document/ApplicationPrinter.h"

#include "document/WaybillPrinting.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <cups/cups.h>
#include <iterator>

namespace {

// The attributes that say whether a queue takes jobs, asked afresh; false when the print
// system did not answer.
bool AskQueue(const char* uri, bool& accepting, int& state, QString& message, QString& reasons)
{
    static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state",
                                         "printer-state-message", "printer-state-reasons"};
    // cupsDoRequest frees the request itself, so only the response is deleted below.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(wanted)), nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return false;
    // IPP success codes lie below the first redirection code; any status from there up, errors
    // included, counts as no answer.
    const bool answered = ippGetStatusCode(response) < IPP_STATUS_REDIRECTION_OTHER_SITE;
    if (answered) {
        // Each value is overwritten only when the printer returned that attribute, so the caller's
        // starting values stand for all the others.
        if (ipp_attribute_t* a =
                ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            accepting = ippGetBoolean(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            state = ippGetInteger(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        if (ipp_attribute_t* a =
                ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
            QStringList list;
            // Multiple keywords are joined into one comma-separated string for the operator's
            // message.
            for (int i = 0; i < ippGetCount(a); ++i)
                list << QString::fromUtf8(ippGetString(a, i, nullptr));
            reasons = list.join(QLatin1Char(','));
        }
    }
    ippDelete(response);
    return answered;
}

} // namespace

QString PrinterQueueState::Message() const
{
    // Appended to each message: a plain "." when there is no reason, otherwise "(reason).".
    const QString why =
        strReason.isEmpty() ? QStringLiteral(".") : QStringLiteral("(%1).").arg(strReason);
    switch (state) {
    case State::Accepting:
        return {};
    case State::Stopped:
        return QStringLiteral("打印机“%1”已暂停,打印作业在队列中等待,恢复打印机后才会打出")
                   .arg(strName) +
               why;
    case State::Refusing:
        return QStringLiteral("打印机“%1”拒绝接受打印作业").arg(strName) + why;
    case State::Missing:
        break;
    }
    // Missing leaves the switch and is answered here.
    return QStringLiteral("打印系统中找不到打印机“%1”,或打印服务没有运行").arg(strName) + why;
}

PrinterQueueState CheckPrinterQueue(const QString& name)
{
    using State = PrinterQueueState::State;
    // Missing is the answer both for an empty name and for a queue CUPS does not know; the name is
    // kept for the message.
    PrinterQueueState result{State::Missing, name, {}};
    if (name.isEmpty())
        return result;
    // "queue/instance" is an instance of a queue: the queue answers for it.
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    // For "office/duplex" the queue is "office" and the instance is "duplex"; with no slash the
    // instance is empty and null is passed.
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return result;

    auto option = [dest](const char* key) {
        return QString::fromUtf8(cupsGetOption(key, dest->num_options, dest->options));
    };
    // These are starting values from the cached destination. A missing accepting option counts as
    // accepting, and a missing state parses to 0, which is not stopped.
    bool accepting = option("printer-is-accepting-jobs") != QLatin1String("false");
    int state = option("printer-state").toInt();
    QString reasons = option("printer-state-reasons");
    QString message;
    const QByteArray uri = option("printer-uri-supported").toUtf8();
    // When the URI is known the queue is asked afresh; if that query fails, the cached values
    // above are used as they are.
    if (!uri.isEmpty())
        AskQueue(uri.constData(), accepting, state, message, reasons);
    // Freed only after the last option has been read, because option() reads from dest.
    cupsFreeDests(1, dest);

    constexpr int kStopped = 5; // IPP printer-state "stopped"
    // Refusal is checked first, so a queue that is both stopped and refusing is reported as
    // Refusing.
    if (!accepting)
        result.state = State::Refusing;
    else if (state == kStopped)
        result.state = State::Stopped;
    else
        result.state = State::Accepting;
    // The administrator's text when there is one, else the print system's reason keywords.
    if (reasons == QLatin1String("none"))
        reasons.clear();
    result.strReason = message.isEmpty() ? reasons : message;
    return result;
}

QString RefusedSubmission(const QString& printerName)
{
    // cupsLastError holds the status of the last CUPS call on this thread, so any other CUPS call
    // between the submission and this one changes the answer.
    if (cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE)
        return {};
    return QStringLiteral("打印机“%1”没有接受打印作业(%2).")
        .arg(printerName, QString::fromUtf8(cupsLastErrorString()));
}

QString PrinterChoice::Message() const
{
    switch (source) {
    case Source::FirstInstalled:
        return QStringLiteral("没有选定打印机,系统也没有默认打印机,已使用第一台打印机“%1”.")
            .arg(strName);
    case Source::Unchosen:
        return QStringLiteral("没有选定打印机,系统也没有默认打印机,请先选择一台打印机.");
    case Source::NotFound:
        return QStringLiteral("找不到打印机“%1”,请在“选项”的“程序默认打印机”中重新选择.")
            .arg(strName);
    case Source::NoPrinter:
        return QStringLiteral("系统中没有安装打印机,无法打印.");
    // Configured, Current and SystemDefault need no message.
    default:
        return {};
    }
}

PrinterChoice ChoosePrinter(const QString& configured, const QString& current,
                            bool allowFirstInstalled)
{
    using Source = PrinterChoice::Source;
    // A configured name is final: when it is not installed the answer is NotFound, with no
    // fallback to any other printer.
    if (!configured.isEmpty()) {
        if (QPrinterInfo::printerInfo(configured).isNull())
            return {Source::NotFound, configured};
        return {Source::Configured, configured};
    }
    // The current printer is skipped once it is no longer installed. For example, with no
    // configured name, current printer "A" uninstalled and system default "B", the answer is
    // SystemDefault "B".
    if (!current.isEmpty() && !QPrinterInfo::printerInfo(current).isNull())
        return {Source::Current, current};
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    if (!fallback.isNull())
        return {Source::SystemDefault, fallback.printerName()};
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (installed.isEmpty())
        return {Source::NoPrinter, {}};
    if (allowFirstInstalled)
        return {Source::FirstInstalled, installed.first()};
    // Without permission to take the first installed printer, the answer is Unchosen, which
    // carries no name.
    return {Source::Unchosen, {}};
}

// In high-resolution mode the printer's logical resolution is that of the device.
CApplicationPrinter::CApplicationPrinter()
    : m_pPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{}

CApplicationPrinter::~CApplicationPrinter() = default;

PrinterChoice CApplicationPrinter::Prepare(const QString& configured, int paperWidth,
                                           int paperHeight, bool allowFirstInstalled)
{
    const PrinterChoice choice = ChoosePrinter(configured, m_strCurrent, allowFirstInstalled);
    // NotFound and NoPrinter return here with the printer untouched. Unchosen goes on: it keeps
    // the previous printer name but resets the output format and the paper.
    if (!choice.usable() && choice.source != PrinterChoice::Source::Unchosen)
        return choice;
    // Native format sends the job to a print queue, in case the printer was last set to write a
    // file.
    m_pPrinter->setOutputFormat(QPrinter::NativeFormat);
    if (choice.usable()) {
        // Options chosen earlier stay as long as the printer stays the same.
        if (m_pPrinter->printerName() != choice.strName)
            m_pPrinter->setPrinterName(choice.strName);
        // A printer taken in place of a chosen one is the current one from now on, so the
        // operator is told once.
        if (choice.source == PrinterChoice::Source::FirstInstalled)
            m_strCurrent = choice.strName;
    }
    // Set after the printer name, so the paper applies to the printer now chosen.
    WaybillPrinting::SetPaper(*m_pPrinter, paperWidth, paperHeight);
    return choice;
}

void CApplicationPrinter::Accept(int paperWidth, int paperHeight)
{
    // Read back from the QPrinter the dialog has just changed, so the printer picked there is
    // returned as Current by later ChoosePrinter calls.
    m_strCurrent = m_pPrinter->printerName();
    WaybillPrinting::SetPaper(*m_pPrinter, paperWidth, paperHeight);
}
