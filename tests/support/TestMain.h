#pragma once
// Shared fixtures live in this folder; see AppTest.h.
