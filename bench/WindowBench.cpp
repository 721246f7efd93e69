#include "WindowBench.h"

namespace vialdex::bench {

void measureWindow(const QString &, qint64, const std::function<void(const QString &, double)> &)
{
}

} // namespace vialdex::bench
