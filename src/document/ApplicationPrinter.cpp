#include "document/ApplicationPrinter.h"

#include "document/WaybillPrinting.h"

#include <QPrinter>
#include <QPrinterInfo>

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
    default:
        return {};
    }
}

PrinterChoice ChoosePrinter(const QString& configured, const QString& current,
                            bool allowFirstInstalled)
{
    using Source = PrinterChoice::Source;
    if (!configured.isEmpty()) {
        if (QPrinterInfo::printerInfo(configured).isNull())
            return {Source::NotFound, configured};
        return {Source::Configured, configured};
    }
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
    return {Source::Unchosen, {}};
}

CApplicationPrinter::CApplicationPrinter()
    : m_pPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{}

CApplicationPrinter::~CApplicationPrinter() = default;

PrinterChoice CApplicationPrinter::Prepare(const QString& configured, int paperWidth,
                                           int paperHeight, bool allowFirstInstalled)
{
    const PrinterChoice choice = ChoosePrinter(configured, m_strCurrent, allowFirstInstalled);
    if (!choice.usable() && choice.source != PrinterChoice::Source::Unchosen)
        return choice;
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
    WaybillPrinting::SetPaper(*m_pPrinter, paperWidth, paperHeight);
    return choice;
}

void CApplicationPrinter::Accept(int paperWidth, int paperHeight)
{
    m_strCurrent = m_pPrinter->printerName();
    WaybillPrinting::SetPaper(*m_pPrinter, paperWidth, paperHeight);
}
