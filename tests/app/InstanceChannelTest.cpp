// The hand-over from a second start to the running program: what travels, what
// is refused, and a delivery through a real local socket.

#include "app/InstanceChannel.h"
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>

using namespace folianto;

namespace {

// Runs the event loop until `done` or the time is up.
template <typename Done>
bool spinUntil(Done done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}

TEST(InstanceChannel, MessagesCarryAbsolutePathsAndNothingElse)
{
    const QStringList files = { "/home/leser/Stellen/Faust.tq05", "/tmp/Auswahl mit Blanks.aus05", "/tmp/ä ö ü.tq12" };
    EXPECT_EQ(InstanceChannel::Decode(InstanceChannel::Encode(files)), files);
    EXPECT_EQ(InstanceChannel::Decode(InstanceChannel::Encode({})), QStringList());
    // A path with a line break cannot travel and is left out.
    EXPECT_EQ(InstanceChannel::Decode(InstanceChannel::Encode({ "/a\nb.tq05", "/c.tq05" })), QStringList({ "/c.tq05" }));

    const QByteArray refused[] = {
        "",
        "FOLIANTO-OPEN 1\n",                         // no end
        "FOLIANTO-OPEN 2\n/a.tq05\n\n",              // another language
        "FOLIANTO-OPEN 1\nrelativ.tq05\n\n",         // only absolute paths
        "FOLIANTO-OPEN 1\n/a.tq05\n\n/b.tq05\n\n",   // an empty line inside
        "GET / HTTP/1.0\r\n\r\n",
    };
    for (const QByteArray& message : refused)
        EXPECT_FALSE(InstanceChannel::Decode(message).has_value()) << message.constData();

    QByteArray tooMany = "FOLIANTO-OPEN 1\n";
    for (int i = 0; i <= InstanceChannel::MaxFiles; ++i)
        tooMany += "/f" + QByteArray::number(i) + ".tq05\n";
    EXPECT_FALSE(InstanceChannel::Decode(tooMany + "\n").has_value());
}

TEST(InstanceChannel, ASecondStartHandsItsFilesToTheRunningProgram)
{
    QTemporaryDir dir;
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    const QString settings = dir.filePath("Tessaro4.conf");
    SingleInstance first(settings);
    ASSERT_TRUE(first.TryLock());
    InstanceChannel channel(first.channelPath());
    ASSERT_TRUE(channel.Listen());
    QStringList received;
    QObject::connect(&channel, &InstanceChannel::filesReceived, [&](const QStringList& files) { received = files; });

    // The second start finds the lock taken and the channel beside it.
    SingleInstance second(settings);
    EXPECT_FALSE(second.TryLock());
    EXPECT_EQ(second.channelPath(), first.channelPath());
    const QStringList files = { dir.filePath("Faust.tq05"), dir.filePath("Auswahl.aus05") };
    std::future<bool> sent
        = std::async(std::launch::async, [&] { return InstanceChannel::Send(second.channelPath(), files, 5000); });
    ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, files);
    ASSERT_TRUE(spinUntil([&] { return sent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(sent.get());

    // A stranger on the socket is cut off and hands over nothing.
    received.clear();
    QLocalSocket stranger;
    stranger.connectToServer(first.channelPath());
    ASSERT_TRUE(stranger.waitForConnected(2000));
    stranger.write("GET / HTTP/1.0\r\n\r\n");
    stranger.flush();
    EXPECT_TRUE(spinUntil([&] { return stranger.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(received.isEmpty());
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(InstanceChannel, NobodyListeningMeansNoHandOver)
{
    QTemporaryDir dir;
    EXPECT_FALSE(InstanceChannel::Send(dir.filePath("niemand.socket"), { "/a.tq05" }, 300));
}
