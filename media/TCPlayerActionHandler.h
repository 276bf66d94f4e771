/*
 * Turns the core's virtual event calls into calls of stored functions, so a user of the player can
 * react to chosen events without writing a subclass. Each override passes its block, the player
 * and, for some events, a number to one of two private helpers, which do nothing when the block is
 * empty. The blocks are independent of each other, so they can be set in any order.
 */
#pragma once

#include "platform/services/PlayerEventHandler.h"

#include <functional>

// A holder of blocks for the player's events: the core calls them as it plays, the control view
// calls the click block (0 single tap, 1 double tap, 2 pinch). Every block may be empty; the
// blocks go with the handler.
class TCPlayerActionHandler : public platform::PlayerEventHandler {
public:
    using Block = std::function<void(platform::PlayerCoreView& player)>;
    using CodeBlock = std::function<void(platform::PlayerCoreView& player, int value)>;

    const Block& readyBlock() const { return readyBlock_; }
    // Whatever a block captures stays alive until the block is replaced or the handler is
    // destroyed. Passing an empty function turns the event off again.
    void setReadyBlock(Block block) { readyBlock_ = std::move(block); }
    const Block& beginBlock() const { return beginBlock_; }
    void setBeginBlock(Block block) { beginBlock_ = std::move(block); }
    const CodeBlock& failedBlock() const { return failedBlock_; }
    void setFailedBlock(CodeBlock block) { failedBlock_ = std::move(block); }
    const Block& endBlock() const { return endBlock_; }
    void setEndBlock(Block block) { endBlock_ = std::move(block); }
    const Block& pauseBlock() const { return pauseBlock_; }
    void setPauseBlock(Block block) { pauseBlock_ = std::move(block); }
    // The control view fetches this block, tests it and calls it itself, so an unset block has to
    // read as empty here.
    const CodeBlock& clickBlock() const { return clickBlock_; }
    void setClickBlock(CodeBlock block) { clickBlock_ = std::move(block); }
    const Block& bottomBarBlock() const { return bottomBarBlock_; }
    void setBottomBarBlock(Block block) { bottomBarBlock_ = std::move(block); }
    const Block& fullScreenBlock() const { return fullScreenBlock_; }
    void setFullScreenBlock(Block block) { fullScreenBlock_ = std::move(block); }
    const Block& bufferingBlock() const { return bufferingBlock_; }
    void setBufferingBlock(Block block) { bufferingBlock_ = std::move(block); }
    const CodeBlock& networkBlock() const { return networkBlock_; }
    void setNetworkBlock(CodeBlock block) { networkBlock_ = std::move(block); }

    void playerReady(platform::PlayerCoreView& player) override { call(readyBlock_, player); }
    void playerBegan(platform::PlayerCoreView& player) override { call(beginBlock_, player); }
    // The code is handed through unchanged; this class gives it no meaning of its own.
    void playerFailed(platform::PlayerCoreView& player, int code) override { call(failedBlock_, player, code); }
    void playerEnded(platform::PlayerCoreView& player) override { call(endBlock_, player); }
    void playerPaused(platform::PlayerCoreView& player) override { call(pauseBlock_, player); }
    void playerBottomBarMoved(platform::PlayerCoreView& player) override { call(bottomBarBlock_, player); }
    void playerFullScreenChanged(platform::PlayerCoreView& player) override { call(fullScreenBlock_, player); }
    void playerBuffering(platform::PlayerCoreView& player) override { call(bufferingBlock_, player); }
    void playerNetworkChanged(platform::PlayerCoreView& player, int state) override { call(networkBlock_, player, state); }
    // The control view's report of a click.
    void playerClicked(platform::PlayerCoreView& player, int kind) { call(clickBlock_, player, kind); }

private:
    static void call(const Block& block, platform::PlayerCoreView& player)
    {
        // Calling an empty std::function throws std::bad_function_call, so an event nobody listens
        // to has to stop here.
        if (block)
            block(player);
    }
    static void call(const CodeBlock& block, platform::PlayerCoreView& player, int value)
    {
        // The same guard for blocks that also take a number.
        if (block)
            block(player, value);
    }

    Block readyBlock_;
    Block beginBlock_;
    CodeBlock failedBlock_;
    Block endBlock_;
    Block pauseBlock_;
    CodeBlock clickBlock_;
    Block bottomBarBlock_;
    Block fullScreenBlock_;
    Block bufferingBlock_;
    CodeBlock networkBlock_;
};
