#pragma once

// How the chat client encodes a picture it sends.
struct ChatImageOptions {
    double compressionQuality = 0.6;
};
