// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Draws the floor's one frame on the canvas it is handed, with WebGL 2, by
// the mode floor.js passes:
//   clear  clears the canvas as it comes (300 x 150), no shader;
//   draw   the viewer's drawing buffer (its window's size times the pixel
//          ratio), one trivial program, one triangle, depth testing on;
//   exact  that, drawn as the viewer's WebGL back end draws: into an
//          offscreen framebuffer (RGBA8 colour, 32-bit float depth) with a
//          fragment shader that writes gl_FragDepth, then blitted to the
//          canvas.
// The frame is drawn on an animation frame, as the viewer's loop draws, and
// the worker says it is shown as the viewer's side does (viewer.js): once
// the callbacks of the animation frame that drew it have run.
const kVertexShader = `#version 300 es
in vec2 position;
void main() {
    gl_Position = vec4(position, 0.5, 1.0);
}
`;
const fragmentShader = (writesDepth) => `#version 300 es
precision highp float;
out vec4 fragment;
void main() {
    fragment = vec4(0.9, 0.6, 0.2, 1.0);${writesDepth ? '\n    gl_FragDepth = gl_FragCoord.z;' : ''}
}
`;

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return shader;
}

// Sets up MODE's drawing on CANVAS; returns the function that draws a frame.
function prepare(canvas, { mode, width, height, ratio }) {
  if (mode === 'clear') {
    const gl = canvas.getContext('webgl2');
    return () => {
      gl.clearColor(0.2, 0.2, 0.7, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    };
  }
  const exact = mode === 'exact';
  // The viewer's drawing buffer and context (src/web/page_window.cpp); the
  // draw floor's depth test needs the canvas's own depth buffer.
  canvas.width = Math.max(1, Math.round(width * ratio));
  canvas.height = Math.max(1, Math.round(height * ratio));
  const gl = canvas.getContext('webgl2', { alpha: false, depth: !exact, stencil: false, antialias: false,
    preserveDrawingBuffer: true });
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, kVertexShader));
  gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragmentShader(exact)));
  gl.bindAttribLocation(program, 0, 'position');
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-0.8, -0.8, 0.8, -0.8, 0, 0.8]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  const { width: pixelsWide, height: pixelsHigh } = canvas;
  let framebuffer = null;
  if (exact) {
    const colour = gl.createRenderbuffer();
    gl.bindRenderbuffer(gl.RENDERBUFFER, colour);
    gl.renderbufferStorage(gl.RENDERBUFFER, gl.RGBA8, pixelsWide, pixelsHigh);
    const depth = gl.createRenderbuffer();
    gl.bindRenderbuffer(gl.RENDERBUFFER, depth);
    gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT32F, pixelsWide, pixelsHigh);
    framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, colour);
    gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, depth);
  }
  gl.viewport(0, 0, pixelsWide, pixelsHigh);
  gl.depthFunc(gl.LESS);
  gl.enable(gl.DEPTH_TEST);
  gl.clearColor(0.2, 0.2, 0.7, 1);
  return () => {
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    if (exact) {
      gl.bindFramebuffer(gl.READ_FRAMEBUFFER, framebuffer);
      gl.bindFramebuffer(gl.DRAW_FRAMEBUFFER, null);
      gl.blitFramebuffer(0, 0, pixelsWide, pixelsHigh, 0, 0, pixelsWide, pixelsHigh, gl.COLOR_BUFFER_BIT,
        gl.NEAREST);
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    }
  };
}

addEventListener('message', ({ data: { canvas, ...floor } }) => {
  const draw = prepare(canvas, floor);
  let frames = 0;
  requestAnimationFrame(() => {
    draw();
    frames++;
  });
  const watch = () => requestAnimationFrame(() => setTimeout(() => {
    if (frames > 0) postMessage('shown');
    else watch();
  }));
  watch();
});
