#pragma once
// The renderer handed to every runtime object's draw operations: the slide's root layer. Here
// is what the object base itself calls; the compositor adds its draw services.
class DS_ABRender {
public:
    virtual ~DS_ABRender() = default;
    // One switch of the layered composition: the picture drawn so far becomes the input of
    // the next draws (fresh: into a cleared target).
    virtual void SwitchLayer(int& layersLeft, bool fresh) = 0;
};
