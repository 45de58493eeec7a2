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
    getError = glGetError;
    getFloatv = glGetFloatv;
    clearDepth = glClearDepth;
    shadeModel = glShadeModel;
    polygonMode = glPolygonMode;
    color4f = glColor4f;
    stencilMask = glStencilMask;
    clearStencil = glClearStencil;
    drawBuffer = glDrawBuffer;
    flush = glFlush;
    live = true;
}

void GLApi::unload() { *this = GLApi(); }
