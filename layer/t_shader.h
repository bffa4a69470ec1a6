// TShader: the handle of an engine Shader, registered in shader_map. Its own fields and commands come with
// its command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class Shader;

class TShader : public TRegistered<TShader, Shader> {
  public:
    static TMap& Registry();
    // Shader handles bind nothing: registered and live.
    void InitFields() override { exists = 1; }
};

} // namespace lumo
