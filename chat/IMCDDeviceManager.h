#pragma once

// The chat's device helper: the new-message sound and the vibration. One shared instance.
class IMCDDeviceManager {
public:
    static IMCDDeviceManager& sharedInstance();

    // The chat client's "in.caf" (from its resource bundle, the setting "chat_resource_bundle"),
    // disposed of once it has played; nothing when the file is missing.
    void playNewMessageSound();
    void playVibration();
};
