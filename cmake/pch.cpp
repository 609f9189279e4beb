// Compiled once to build the precompiled header every target reuses.
