#pragma once

#include <any>
#include <optional>
#include <vector>

class IMChooseViewController;

// What a chooser asks of whoever opened it. Both are optional: a delegate that does not answer
// returns none.
class IMChooseViewDelegate {
public:
    virtual ~IMChooseViewDelegate() = default;
    // The records to show, once, while the chooser's view loads.
    virtual std::optional<std::vector<std::any>> viewControllerLoadDataSource(IMChooseViewController& chooser) { return std::nullopt; }
    // The ticked records, in the order ticked; true lets the chooser close.
    virtual std::optional<bool> viewControllerDidFinishSelectedSources(IMChooseViewController& chooser, const std::vector<std::any>& selectedSources)
    {
        return std::nullopt;
    }
};
