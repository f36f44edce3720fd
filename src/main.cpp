// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Entry point of morph-viewer: hands the command line and the renderer's
// frame to the application shell.
#include "app/shell.h"
#include "render/scene.h"

int main(int argc, char** argv) {
    morph::runViewer(argc, argv, morph::drawScene);
    return 0;
}
