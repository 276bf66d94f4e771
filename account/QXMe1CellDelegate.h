#pragma once

// What the me page's header cell reports: which of its buttons was tapped, numbered 1 to 7
// (1 the preview button, 2-4 the counts row's columns, 5-7 the balances row's cells).
class QXMe1CellDelegate {
public:
    virtual ~QXMe1CellDelegate() = default;

    virtual void onClickTag(long tag) = 0;
};
