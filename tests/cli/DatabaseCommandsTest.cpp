#include "support/RunCli.h"

#include <QStringList>
#include <gtest/gtest.h>

// Typed dates as the record grid compares them: one key per text, "-" for
// what is no date, in the order given, umlauts passed in UTF-8.
TEST(DatabaseCommands, DatePrintsOneKeyPerText)
{
    const folianto::testing::CliRun run = folianto::testing::RunCli({ QStringLiteral("date"),
        QStringLiteral("1.1.1700"), QStringLiteral("2. Hälfte 16. Jh."), QStringLiteral("irgendwann"),
        QStringLiteral(""), QStringLiteral("44 v. Chr.") });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("+17000101\n+15510000\n-\n+99999998\n!99559999\n"));

    const folianto::testing::CliRun bare = folianto::testing::RunCli({ QStringLiteral("date") });
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_TRUE(bare.out.isEmpty());
}
