float p = 1;
float G(float x) { return x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; x; }
float H(float x) { return G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x)+G(x); }
float4 PS() : COLOR { return p; }
technique T { pass { ZEnable = H(H(p)); ZEnable = H(H(p)); ZEnable = H(H(p)); ZEnable = H(H(p)); ZEnable = H(H(p)); ZEnable = H(H(p)); ZEnable = H(H(p)); ZEnable = H(H(p)); PixelShader = compile ps_2_0 PS(); } }
