#include "app/outer_rect_fit.h"

namespace hushwrite {

std::optional<QRect> OuterRectFit::Observe(const QRect& frame, const QRect& inner)
{
    if (!m_pending)
        return std::nullopt;
    const bool framed = frame != inner;
    // Resized, or moved while still unframed: someone else has placed the
    // window, and it stays as they left it.
    if (inner.size() != m_outer.size() || (!framed && inner.topLeft() != m_outer.topLeft())) {
        m_pending = false;
        return std::nullopt;
    }
    if (!framed)
        return std::nullopt;
    m_pending = false;
    // The frame's share on each side; the position Qt reports may still be the
    // one from before the window manager reparented the window, the margins are
    // right either way.
    const int left = inner.left() - frame.left();
    const int top = inner.top() - frame.top();
    const int right = frame.right() - inner.right();
    const int bottom = frame.bottom() - inner.bottom();
    return QRect(m_outer.left() + left, m_outer.top() + top, m_outer.width() - left - right,
                 m_outer.height() - top - bottom);
}

}  // namespace hushwrite
