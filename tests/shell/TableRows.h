#pragma once

#include "platform/ui/Finger.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What a user reads in a one-section table, row by row, and a tap on one row.
inline std::vector<std::string> tableRowTexts(platform::Window& window, platform::TableView& table)
{
    window.layoutIfNeeded();
    std::vector<std::string> texts;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        auto cell = table.cellForRowAtIndexPath({0, row});
        texts.push_back(cell ? cell->textLabel()->text() : "<not shown>");
    }
    return texts;
}

inline void tapTableRow(platform::Window& window, platform::TableView& table, int row)
{
    window.layoutIfNeeded();
    auto cell = table.cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell);
    platform::finger::tap(*cell);
}
