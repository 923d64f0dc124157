// One Dolvane per user and data folder takes the waybill files that later starts are asked to
// open.

#include "shell/SingleInstance.h"

#include "support/TestFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Serves this thread's events until done() or a few seconds have passed.
template <typename Done> bool ServeUntil(Done done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A later start handing a path over, on its own thread while this one serves the receiver.
bool HandOver(const QString& dataFolder, const QString& path)
{
    auto result =
        std::async(std::launch::async, [=] { return CSingleInstance(dataFolder).HandOver(path); });
    ServeUntil([&] { return result.wait_for(0ms) == std::future_status::ready; }, 15000);
    return result.get();
}

class SingleInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir m_runtime;
};

TEST_F(SingleInstanceTest, RunningInstanceTakesAbsolutePathsOfItsOwnDataFolder)
{
    CSingleInstance running(QStringLiteral("/data/a"));
    ASSERT_TRUE(running.Listen());
    QStringList received;
    QObject::connect(&running, &CSingleInstance::fileReceived,
                     [&](const QString& path) { received.append(path); });

    const QString path = QStringLiteral("/tmp/some folder/运单.wbx");
    EXPECT_TRUE(HandOver(QStringLiteral("/data/a"), path));
    ASSERT_TRUE(ServeUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{path});

    // Not a path it can open; nobody runs on another data folder.
    EXPECT_FALSE(HandOver(QStringLiteral("/data/a"), QStringLiteral("relative.wbx")));
    EXPECT_FALSE(HandOver(QStringLiteral("/data/b"), path));
    // A second window on the same data folder leaves the receiving to the first.
    CSingleInstance second(QStringLiteral("/data/a"));
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(HandOver(QStringLiteral("/data/a"), path));
    ServeUntil([&] { return received.size() == 2; });
    EXPECT_EQ(received.size(), 2);
}

TEST_F(SingleInstanceTest, SocketLeftByAnEndedInstanceIsTakenOverAndFloodsAreCut)
{
    // An instance that was killed leaves its socket file behind, with nobody listening.
    const QString server = CSingleInstance::ServerPath(QStringLiteral("/data/c"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(server);
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(server));

    CSingleInstance running(QStringLiteral("/data/c"));
    ASSERT_TRUE(running.Listen());
    EXPECT_TRUE(HandOver(QStringLiteral("/data/c"), QStringLiteral("/tmp/a.wbx")));

    // A sender that never ends its message is dropped instead of being read without bound.
    auto flood = std::async(std::launch::async, [server] {
        QLocalSocket socket;
        socket.connectToServer(server);
        if (!socket.waitForConnected(1000))
            return false;
        socket.write(QByteArray(200 * 1024, 'a'));
        socket.waitForBytesWritten(1000);
        return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(3000);
    });
    ServeUntil([&] { return flood.wait_for(0ms) == std::future_status::ready; }, 10000);
    EXPECT_TRUE(flood.get());
}

TEST_F(SingleInstanceTest, SecondDolvaneWithAPathMakesTheFirstOpenIt)
{
    // A saved waybill of a sample template, outside the program folder.
    testing_support::SampleFolder folder;
    const auto saved = testing_support::RunCli(folder.path(), {"wbx", "save", "示例顺达快递"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.constData();
    const QString waybill = saved.json().object()["path"].toString();

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.remove("XDG_CONFIG_HOME");
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString dolvane = QStringLiteral(DOLVANE_PROGRAM_DIR "/Dolvane");

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(dolvane, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString server = CSingleInstance::ServerPath(
        QFileInfo(QStringLiteral(DOLVANE_PROGRAM_DIR)).canonicalFilePath());
    const QDeadlineTimer up(30000);
    while (!QFileInfo::exists(server) && !up.hasExpired() && first.state() == QProcess::Running)
        first.waitForFinished(100);
    ASSERT_TRUE(QFileInfo::exists(server)) << "the first Dolvane does not receive";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(dolvane, {waybill});
    ASSERT_TRUE(second.waitForFinished(30000)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0);

    // The first one opened it: the file enters its recent-file list.
    const QString settings = home.path() + "/.config/Quillmere/Dolvane.conf";
    const QDeadlineTimer opened(15000);
    while (!testing_support::ReadAll(settings).contains(QFile::encodeName(waybill)) &&
           !opened.hasExpired())
        first.waitForFinished(100);
    EXPECT_TRUE(testing_support::ReadAll(settings).contains(QFile::encodeName(waybill)));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

} // namespace
