/*
 * Imports a template package (*.wbp) as a three-press wizard driven by m_nStep. The first press
 * lists the package and unpacks only its description for the operator to confirm, the second
 * unpacks the template files and installs them, and the third removes the temporary files. Each
 * archiver run goes through RunArchiver, which starts one QProcess, bounds its time and output and
 * calls a member-function handler when it ends, so the steps chain through those handlers rather
 * than by waiting. Failures go through Fail, which reports, removes the unpack folder and returns
 * the wizard to step 0.
 */
#include "auxiliary/Decompress.h"

#include "auxiliary/DialogUnits.h"
#include "shell/PromptService.h"
#include "templates/PackageArchiver.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// No package takes longer to unpack than this; an archiver still running then is stopped.
constexpr int kArchiverTimeout = 2 * 60 * 1000;
// A package's listing is a few hundred bytes per entry; one that goes on beyond this holds far
// more entries than a package can, and the archiver is stopped.
constexpr qsizetype kMaxOutput = 4 << 20;

// Shared by the constructor and ResetWizard, so the button always returns to the same first label.
const QString kStart = QStringLiteral("开始");

} // namespace

CDecompress::CDecompress(const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_strProgramFolder(programFolder)
{
    setWindowTitle(QStringLiteral("快递模板导入向导"));

    // The box decides both whether CleanUp deletes the unpacked files and whether the destructor
    // discards the unpack folder.
    m_pCleanUp = new QCheckBox(QStringLiteral("操作完成后清除临时文件"), this);
    m_pCleanUp->setObjectName(QStringLiteral("12006"));
    m_pCleanUp->setChecked(true);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QStringLiteral("12007"));
    m_pPath->setReadOnly(true);
    m_pBrowse = new QPushButton(QStringLiteral("..."), this);
    m_pBrowse->setObjectName(QStringLiteral("12008"));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("12009"));
    // Long messages (which tool a RAR package needs, why a package is refused) wrap rather
    // than run out of sight.
    m_pList->setWordWrap(true);
    m_pList->setTextElideMode(Qt::ElideNone);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setResizeMode(QListView::Adjust);
    m_pStart = new QPushButton(kStart, this);
    m_pStart->setObjectName(QStringLiteral("12010"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("2"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("输入模板文件:"), this), 0, 0, Qt::AlignLeft);
    // The label and the check box share cell 0,0, one held to the left and one to the right.
    grid->addWidget(m_pCleanUp, 0, 0, Qt::AlignRight);
    grid->addWidget(m_pPath, 1, 0);
    grid->addWidget(m_pBrowse, 1, 1);
    grid->addWidget(m_pList, 2, 0, 1, 2);
    grid->setRowStretch(2, 1);
    const QSize browse = DialogUnits(this, 17, 14);
    // The fixed width is what DialogUnits gives for 17 units, plus 6 pixels.
    m_pBrowse->setFixedWidth(browse.width() + 6);
    auto* buttons = new QHBoxLayout;
    // The stretches 51, 17 and 52 set the gaps; the two buttons take 49 shares each.
    buttons->addStretch(51);
    buttons->addWidget(m_pStart, 49);
    buttons->addStretch(17);
    buttons->addWidget(cancel, 49);
    buttons->addStretch(52);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(DialogUnits(this, 218, 110));

    m_pTimeout = new QTimer(this);
    m_pTimeout->setSingleShot(true);
    // One timer guards whichever archiver run is current; killing it makes the finished handler
    // report the timeout.
    connect(m_pTimeout, &QTimer::timeout, this, [this] {
        if (m_pProcess)
            m_pProcess->kill(); // finished follows, with a crash status
    });
    connect(m_pBrowse, &QPushButton::clicked, this, &CDecompress::OnBrowse);
    connect(m_pStart, &QPushButton::clicked, this, &CDecompress::OnStart);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDecompress::~CDecompress()
{
    if (m_pProcess) {
        // Disconnecting first keeps the finished handler from calling Fail on a dialog being
        // destroyed; the kill then gets up to five seconds to take effect.
        m_pProcess->disconnect(this);
        m_pProcess->kill();
        m_pProcess->waitForFinished(5000);
    }
    if (m_pCleanUp->isChecked())
        DiscardUnpacked();
}

void CDecompress::AddProgress(const QString& text)
{
    // Each line is prefixed with the current time, e.g. "14:05:09 ".
    m_pList->addItem(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + text);
    m_pList->scrollToBottom();
}

void CDecompress::OnBrowse()
{
    const QString path = CFileDialogService::getOpenFileName(this, QString(), QString(),
                                                             QStringLiteral("快递模板包 (*.wbp)"));
    if (path.isEmpty())
        return;
    m_strPackage = QFileInfo(path).absoluteFilePath();
    AddProgress(QStringLiteral("已选择一个快递模板,请点开始继续下一步."));
    m_pPath->setText(m_strPackage);
}

void CDecompress::OnStart()
{
    // Fail and ResetWizard clear the package path, so after a failure the operator must browse
    // again before any press does more.
    if (m_strPackage.isEmpty()) {
        AddProgress(QStringLiteral("请先选择一个快递模板!"));
        return;
    }
    switch (m_nStep) {
    case 0:
        AddProgress(QStringLiteral("开始分析快递模板文件属性,请稍后..."));
        // Start and Browse stay disabled while the archiver runs; the handlers or ResetWizard
        // enable them again.
        m_pStart->setEnabled(false);
        m_pBrowse->setEnabled(false);
        AnalysePackage();
        break;
    case 1:
        AddProgress(QStringLiteral("开始生成模板所需文件,请稍后..."));
        m_pStart->setEnabled(false);
        Extract(TemplatePackage::TemplateFiles(m_description.import),
                &CDecompress::OnTemplateUnpacked);
        break;
    case 2:
        AddProgress(QStringLiteral("正在执行清理工作,请稍后..."));
        m_pStart->setEnabled(false);
        CleanUp();
        break;
    default:
        AddProgress(QStringLiteral("出现未知错误,请停止操作!"));
        m_pStart->setEnabled(false);
        break;
    }
}

void CDecompress::AnalysePackage()
{
    // With no usable reader nothing has been unpacked yet, so only the message is given.
    m_reader = PackageReader::Find(m_strProgramFolder, m_strPackage);
    if (!m_reader) {
        AddProgress(PackageReader::IsRar(m_strPackage)
                        ? PackageReader::NoRarTool()
                        : QStringLiteral("您的系统没有安装7-Zip程序,无法继续操作!"));
        return;
    }
    // A folder left from an earlier attempt is removed before a new one is created.
    DiscardUnpacked();
    m_strUnpackFolder = TemplatePackage::CreateUnpackFolder(m_strProgramFolder);
    if (m_strUnpackFolder.isEmpty()) {
        Fail(QStringLiteral("无法创建临时文件夹TempFiles,导入失败."));
        return;
    }
    // The entries are looked at before anything is unpacked.
    RunArchiver(m_reader->lister, m_reader->ListArguments(m_strPackage), &CDecompress::OnListed);
}

void CDecompress::OnListed(int exitCode, const QByteArray& output, const QByteArray& all)
{
    // The listing run is checked with false for encryption, since no file has been asked for yet.
    QString failure = m_reader->Failure(exitCode, all, false);
    if (failure.isEmpty()) {
        m_listing = m_reader->ParseListing(output);
        failure = TemplatePackage::CheckListing(m_listing);
    }
    // A reader that cannot decrypt refuses the package as soon as any entry is encrypted, before
    // anything is extracted.
    if (failure.isEmpty() && !m_reader->Decrypts() &&
        std::any_of(m_listing.entries.cbegin(), m_listing.entries.cend(),
                    [](const TemplatePackage::Entry& e) { return e.encrypted; }))
        failure = m_reader->CannotDecrypt();
    if (!failure.isEmpty())
        return Fail(failure);
    // Only the description is unpacked first, so no template file lands on disk until the operator
    // has confirmed the name.
    Extract({QLatin1String(TemplatePackage::kDescriptionName)},
            &CDecompress::OnDescriptionUnpacked);
}

void CDecompress::OnDescriptionUnpacked(int exitCode, const QByteArray&, const QByteArray& all)
{
    const QString name = QLatin1String(TemplatePackage::kDescriptionName);
    // Encrypted tells Failure whether the file asked for is listed as encrypted.
    const QString failure = m_reader->Failure(exitCode, all, Encrypted({name}));
    if (!failure.isEmpty())
        return Fail(failure);
    // Read only a file the archiver wrote, never what a link would point to.
    const QFileInfo file(m_strUnpackFolder + u'/' + name);
    const auto description = file.isFile() && !file.isSymLink()
                                 ? TemplatePackage::ReadDescription(file.filePath())
                                 : std::nullopt;
    if (!description)
        return Fail(QStringLiteral("模板包中没有Template.ini,导入失败."));
    const QString refusal = TemplatePackage::CheckDescription(*description, m_listing);
    // A tool that cannot decrypt RAR may hand out the encrypted bytes as they are.
    if (!refusal.isEmpty())
        return Fail(m_reader->Decrypts() ? refusal : m_reader->CannotDecrypt(false));
    m_description = *description;
    // Declining discards the unpacked description and returns to step 0 but keeps the chosen
    // package and reader, so Start can be pressed again at once.
    if (CPromptService::ask(
            this, QStringLiteral("请确认是否准备添加\"%1\"快递模板?").arg(m_description.name),
            true)) {
        // The name is kept apart because ResetWizard clears m_description before CleanUp prints
        // its closing message.
        m_strConfirmedName = m_description.name;
        m_nStep = 1;
        m_pStart->setText(QStringLiteral("下一步 (1/2)"));
        m_pStart->setEnabled(true);
    } else {
        DiscardUnpacked();
        m_nStep = 0;
        m_pBrowse->setEnabled(true);
        m_pStart->setEnabled(true);
    }
}

void CDecompress::OnTemplateUnpacked(int exitCode, const QByteArray&, const QByteArray& all)
{
    const QString failure = m_reader->Failure(
        exitCode, all, Encrypted(TemplatePackage::TemplateFiles(m_description.import)));
    if (!failure.isEmpty())
        return Fail(failure);
    bool replace = false;
    // An existing template of the same name is replaced only on an explicit yes; the question
    // defaults to no, and declining abandons the import.
    if (const auto conflict = TemplatePackage::FindConflict(m_strProgramFolder, m_description)) {
        const QString question =
            QStringLiteral("快递模板配置文件中已存在\"%1\",是否覆盖继续导入(不建议覆盖)?\n\n"
                           "如需更新模板请先在快递模板列表中删除此模板.")
                .arg(conflict->name);
        if (!CPromptService::ask(this, question, false)) {
            DiscardUnpacked();
            ResetWizard();
            return;
        }
        replace = true;
    }
    // Install returns an empty string on success; otherwise its reason is shown before the
    // unpacked files go and the wizard resets, followed by the general retry message.
    const QString reason =
        TemplatePackage::Install(m_strProgramFolder, m_strUnpackFolder, m_description, replace);
    if (!reason.isEmpty()) {
        AddProgress(reason);
        DiscardUnpacked();
        ResetWizard();
        AddProgress(QStringLiteral("添加模板失败,请重新尝试!"));
        return;
    }
    m_nStep = 2;
    m_pStart->setText(QStringLiteral("下一步 (2/2)"));
    m_pStart->setEnabled(true);
}

void CDecompress::CleanUp()
{
    m_pStart->setEnabled(false);
    // When checked, each of the four unpacked files is removed by name with its own message if
    // that fails, then the folder itself; when unchecked the folder stays on disk.
    if (m_pCleanUp->isChecked()) {
        const QStringList files = TemplatePackage::TemplateFiles(m_description.import);
        const QList<QPair<QString, QString>> removals = {
            {QLatin1String(TemplatePackage::kDescriptionName),
             QStringLiteral("清除快递模板包配置文件失败!")},
            {files[1], QStringLiteral("清除模板坐标文件失败!")},
            {files[2], QStringLiteral("清除模板配置文件失败!")},
            {files[0], QStringLiteral("清除模板视图文件失败!")}};
        for (const auto& [file, message] : removals) {
            if (!QFile::remove(m_strUnpackFolder + u'/' + file))
                AddProgress(message);
        }
        DiscardUnpacked();
    }
    // Clearing the path in both cases means the destructor's DiscardUnpacked cannot remove a
    // folder the operator chose to keep.
    m_strUnpackFolder.clear();
    ResetWizard();
    AddProgress(QStringLiteral("已成功添加快递模板[%1],请继续操作.").arg(m_strConfirmedName));
}

void CDecompress::Extract(const QStringList& paths, Handler handler)
{
    // Extraction runs the reader's program, not the lister, and is given the listing as well as
    // the paths.
    RunArchiver(m_reader->program,
                m_reader->ExtractArguments(m_strPackage, m_strUnpackFolder, paths, m_listing),
                handler);
}

bool CDecompress::Encrypted(const QStringList& paths) const
{
    // True when any listed entry among paths is encrypted; a path absent from the listing counts
    // as not encrypted.
    for (const TemplatePackage::Entry& e : m_listing.entries) {
        if (e.encrypted && paths.contains(e.path))
            return true;
    }
    return false;
}

void CDecompress::RunArchiver(const QString& program, const QStringList& arguments, Handler handler)
{
    auto* process = new QProcess(this);
    // m_pProcess names the current run; signals from an older process compare against it and do
    // nothing.
    m_pProcess = process;
    // Run in the unpack folder: some tools extract into the working folder.
    PackageArchiver::Prepare(*process, program, arguments, m_strUnpackFolder);
    // The listing is read from standard output alone; warnings go to the failure check.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Only a failure to start is handled here, as QProcess then emits no finished; a crash or the
    // timeout's kill reaches the finished handler instead.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || m_pProcess != process)
            return;
        m_pProcess = nullptr;
        m_pTimeout->stop();
        process->deleteLater();
        DiscardUnpacked();
        AddProgress(QStringLiteral("程序找不到所需组件,导入失败.请联系客服!"));
    });
    // What it printed on standard output, then on both channels in order, kept within bounds.
    auto output = std::make_shared<std::pair<QByteArray, QByteArray>>();
    // The shared pair outlives this call: first holds standard output alone for parsing, second
    // both channels in arrival order for the failure check.
    auto read = [process, output] {
        for (const auto channel : {QProcess::StandardOutput, QProcess::StandardError}) {
            process->setReadChannel(channel);
            // Each read asks for at most kMaxOutput + 1 minus what is held, so the total passes
            // the limit by one byte at most: with 4194304 bytes held, one more byte makes 4194305
            // and the process is killed.
            const QByteArray chunk = process->read(kMaxOutput + 1 - output->second.size());
            if (channel == QProcess::StandardOutput)
                output->first += chunk;
            output->second += chunk;
        }
        if (output->second.size() > kMaxOutput)
            process->kill();
    };
    connect(process, &QProcess::readyReadStandardOutput, this, read);
    connect(process, &QProcess::readyReadStandardError, this, read);
    connect(process, &QProcess::finished, this,
            [this, process, handler, output, read](int exitCode, QProcess::ExitStatus status) {
                if (m_pProcess != process)
                    return;
                m_pProcess = nullptr;
                m_pTimeout->stop();
                process->deleteLater();
                // A last read collects what arrived after the final readyRead signal, unless the
                // limit is already passed.
                if (output->second.size() <= kMaxOutput)
                    read();
                // The size check comes before the exit status, because a kill for too much output
                // also ends with a crash status; this way the message names the output size.
                if (output->second.size() > kMaxOutput)
                    return Fail(QStringLiteral("模板包中的条目过多,拒绝导入."));
                if (status != QProcess::NormalExit)
                    return Fail(QStringLiteral("解压程序意外退出或超时,导入失败."));
                (this->*handler)(exitCode, output->first, output->second);
            });
    // The timer is armed before start, so the failed-to-start handler, which stops it, never
    // leaves it running.
    m_pTimeout->start(kArchiverTimeout);
    process->start();
}

void CDecompress::Fail(const QString& text)
{
    AddProgress(text);
    DiscardUnpacked();
    ResetWizard();
}

void CDecompress::ResetWizard()
{
    m_nStep = 0;
    m_strPackage.clear();
    m_reader.reset();
    m_description = {};
    // Paper sizes and offsets are zeroed explicitly after the reset, whatever the struct's own
    // defaults; m_strConfirmedName is left as it is.
    m_description.paperSizeX = m_description.paperSizeY = 0;
    m_description.offsetX = m_description.offsetY = 0;
    m_listing = {};
    m_pStart->setEnabled(true);
    m_pBrowse->setEnabled(true);
    m_pStart->setText(kStart);
    // The path box is emptied through the just-cleared m_strPackage.
    m_pPath->setText(m_strPackage);
}

void CDecompress::DiscardUnpacked()
{
    // The path is cleared afterwards, so a second call does nothing; Fail, AnalysePackage, CleanUp
    // and the destructor may all reach here.
    if (!m_strUnpackFolder.isEmpty())
        TemplatePackage::RemoveUnpackFolder(m_strProgramFolder, m_strUnpackFolder);
    m_strUnpackFolder.clear();
}
