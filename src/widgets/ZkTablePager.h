#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "widgets/ZkTableHintView.h"

namespace zkgrid {

// Reloads `grid`: when `animate`, `refresh` runs once the animation `id` stops (reported to the
// grid's animationDidStop_finished_context), else at once; a page request ends either way.
void reloadAnimated(const std::string& id, bool animate, std::weak_ptr<pf::Object> owner,
                    const std::function<void()>& endRequest,
                    const std::function<void(const std::string&, bool)>& stopped,
                    const std::function<void()>& refresh);
template <class Grid>
void reloadAnimated(Grid& grid, const std::string& id, bool animate,
                    const std::function<void()>& refresh) {
    std::weak_ptr<Grid> weak = std::static_pointer_cast<Grid>(grid.shared_from_this());
    reloadAnimated(
        id, animate, weak, [&grid] { grid.setInControl(false); },
        [weak](const std::string& name, bool finished) {
            if (auto self = weak.lock()) self->animationDidStop_finished_context(name, finished);
        },
        refresh);
}

// Paging by pulling: the two hints over and under the rows, and the page the user asks for by
// pulling past the top or the bottom and letting go.
class Pager {
public:
    enum class Request { None, Previous, Next };

    bool multiPages() const { return multiPages_; }
    bool pageUpEnable() const { return pageUpEnable_; }
    void setPageUpEnable(bool on) { pageUpEnable_ = on; }
    bool pageDownEnable() const { return pageDownEnable_; }
    void setPageDownEnable(bool on) { pageDownEnable_ = on; }
    bool inControl() const { return inControl_; }
    const std::shared_ptr<ZkTableHintView>& topView() const { return topView_; }
    const std::shared_ptr<ZkTableHintView>& bottomView() const { return bottomView_; }

    // On: puts the hints into `rows` (if not there yet); off: removes them.
    void setMultiPages(bool on, pf::View& rows, double width, double rowHeight,
                       const pf::Color& border);
    // The upper hint above the rows, the lower one under `contentHeight`.
    void placeHints(double width, double contentHeight, double rowHeight);
    // False ends a page request: the hints return to rest and `rows` to the top.
    void setInControl(bool flag, pf::ScrollView& rows);
    // Notes where a drag of `rows` begins, unless a page is loading.
    void beginDrag(const pf::ScrollView& rows);
    void scrolled(const pf::ScrollView& rows);
    // The page asked for by a drag of `rows` ending; on a request the hints show loading and the
    // rows stay pulled until the request ends. `height` is the grid's visible height.
    Request endDrag(pf::ScrollView& rows, bool decelerate, double height, bool offersPrevious,
                    bool offersNext);

private:
    std::shared_ptr<ZkTableHintView> topView_;
    std::shared_ptr<ZkTableHintView> bottomView_;
    double dragBegin_ = 0;
    double dragEnd_ = 0;
    bool inControl_ = false;
    bool multiPages_ = false;
    bool pageUpEnable_ = false;
    bool pageDownEnable_ = false;
};

}  // namespace zkgrid
