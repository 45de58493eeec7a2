/*
 * Fills and empties the table of GL entry points. Loading copies the library's own functions into
 * the entries and raises the live flag; unloading puts the whole table back to its empty state.
 * The state cache and the start-up code test that one flag before calling through the table, not
 * the single pointers.
 */
#include "render/GLApi.h"

void GLApi::load()
{
    enable = glEnable;
    disable = glDisable;
    cullFace = glCullFace;
    depthMask = glDepthMask;
    depthRange = glDepthRange;
    depthFunc = glDepthFunc;
    colorMask = glColorMask;
    blendFunc = glBlendFunc;
    alphaFunc = glAlphaFunc;
    stencilFunc = glStencilFunc;
    stencilOp = glStencilOp;
    texEnvi = glTexEnvi;
    texParameteri = glTexParameteri;
    enableClientState = glEnableClientState;
    disableClientState = glDisableClientState;
    bindTexture = glBindTexture;
    texParameterf = glTexParameterf;
    pixelStorei = glPixelStorei;
    texImage2D = glTexImage2D;
    deleteTextures = glDeleteTextures;
    viewport = glViewport;
    matrixMode = glMatrixMode;
    loadMatrixf = glLoadMatrixf;
    loadIdentity = glLoadIdentity;
    ortho = glOrtho;
    clear = glClear;
    clearColor = glClearColor;
    vertexPointer = glVertexPointer;
    texCoordPointer = glTexCoordPointer;
    colorPointer = glColorPointer;
    drawElements = glDrawElements;
    begin = glBegin;
    end = glEnd;
    vertex3f = glVertex3f;
    texCoord2f = glTexCoord2f;
    color3f = glColor3f;
    color4f = glColor4f;
    polygonMode = glPolygonMode;
    lineStipple = glLineStipple;
    lineWidth = glLineWidth;
    getError = glGetError;
    getFloatv = glGetFloatv;
    clearDepth = glClearDepth;
    shadeModel = glShadeModel;
    stencilMask = glStencilMask;
    clearStencil = glClearStencil;
    drawBuffer = glDrawBuffer;
    flush = glFlush;
    copyTexSubImage2D = glCopyTexSubImage2D;
    readPixels = glReadPixels;
    getIntegerv = glGetIntegerv;
    texSubImage2D = glTexSubImage2D;
    // Raised last, once the entries above are filled, so that the flag does not announce a
    // half-filled table.
    live = true;
}

// Assigning a fresh table brings back the member initialisers: null entries and live false. A new
// entry therefore needs a line in load but none here.
void GLApi::unload() { *this = GLApi(); }
