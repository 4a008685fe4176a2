sampler s { Texture = <t>; };
texture t;
float4 PS(uniform int n) : COLOR { return n; }
technique { pass { PixelShader = compile ps_2_0 PS(3); VertexShader = NULL; } }
