// How the window paints: on the thread that paints it, not on a pool of helpers.
#include "WindowFixture.h"

#include <QDir>
#include <QFile>

namespace zelp::test {
namespace {

// The threads Qt's pools have started in this process so far, by the name Qt gives them.
int PooledThreads() {
    int pooled = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)")
            ++pooled;
    }
    return pooled;
}

using Painting = WindowFixture;

// Every screen painted whole, and a cell switched: the first frames of a game. A pool of painting
// threads would start several at the first large blend and have the frame wait for them all.
TEST_F(Painting, TheFirstFramesStartNoThreadsBeyondOne) {
    const auto paintAll = [this] {
        form->repaint();
        QCoreApplication::processEvents();
    };
    paintAll();
    clickAt(kSecondButton);
    paintAll();
    clickAt(kBackLink);
    paintAll();
    clickAt(kFirstButton);
    paintAll();
    clickField(13);
    paintAll();
    EXPECT_LE(PooledThreads(), 1);
}

} // namespace
} // namespace zelp::test
